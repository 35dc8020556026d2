// The cookbook of a catalogue: its recipes (all, or those of chosen categories) prepared with the
// cookbook template into one report with cover, contents and a sheet per recipe.
#pragma once

#include <QObject>
#include <QStringList>

#include "report/core/report.h"

namespace kelpo {
class Connection;
class Query;
}  // namespace kelpo

namespace kelpo::recipes {

struct CookbookOptions {
  QStringList categories;  // empty: every category
  QString title;           // empty: the template's own title
};

// Owns the query "Recipes", the report dataset "frRecipes" and the report "frCookbook", as a
// window owns its components, so the template finds them by name. The report holds the
// built-in cookbook template; a template of the cook's own may be loaded over it.
class Cookbook : public QObject {
  Q_OBJECT
 public:
  // `connection` is the catalogue's, open; `folder` (with its trailing separator) is where the
  // recipes' photographs are found.
  Cookbook(Connection* connection, const QString& folder, const CookbookOptions& options,
           QObject* owner = nullptr);

  report::TfrReport& report() { return *report_; }
  // Recipes the book holds.
  int recipeCount() const;
  // Prepares the book (both passes); false when it was cancelled or the build failed, which the
  // engine has reported through the message box seam.
  bool prepare();

 private:
  Query* recipes_ = nullptr;
  report::TfrReport* report_ = nullptr;
};

}  // namespace kelpo::recipes
