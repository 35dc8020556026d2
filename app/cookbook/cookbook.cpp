/*
 * Builds the cookbook report for one catalogue. The constructor opens the recipes query with one
 * parameter per chosen category, hands it to a report dataset, loads the built-in template and
 * installs a callback that answers the template's ProgramFolder and BookTitle variables. prepare()
 * then runs the report and also checks that it produced pages.
 */
#include "app/cookbook/cookbook.h"

#include "app/catalogue/recipe_store.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/text.h"
#include "report/expr/datasets.h"
#include "report/expr/names.h"
#include "tools/recipe_template/recipe_template.h"

namespace kelpo::recipes {

Cookbook::Cookbook(Connection* connection, const QString& folder, const CookbookOptions& options,
                   QObject* owner)
    : QObject(owner) {
  setObjectName(QStringLiteral("FrmCookbook"));
  recipes_ = new Query(this);
  recipes_->setObjectName(QStringLiteral("Recipes"));
  recipes_->setConnection(connection);
  // The SQL is built for the number of chosen categories, and the loop below supplies one
  // parameter for each, in the same order.
  recipes_->setSql(cookbookRecipes(static_cast<int>(options.categories.size())));
  QVariantList parameters;
  for (const QString& c : options.categories) parameters.append(c);
  recipes_->setParameters(parameters);
  recipes_->open();
  auto* dataset = new report::TfrDBDataSet(this);
  dataset->setObjectName(QStringLiteral("frRecipes"));
  dataset->SetDataSet(recipes_);

  report_ = new report::TfrReport(this);
  report_->setObjectName(QStringLiteral("frCookbook"));
  report_->Title = utf8ToEngine("菜谱集");
  report_->loadFromStream(report::cookbookTemplateStream());
  // Converted once and captured by value, so the callback keeps its own copies after the
  // constructor's arguments are gone.
  const std::string programFolder = fromQString(folder);
  const std::string title = fromQString(options.title);
  // With an empty title, BookTitle is left unanswered, so the template's own title applies.
  report_->OnGetValue = [programFolder, title](const std::string& name, report::Value& value) {
    if (report::sameName(name, "ProgramFolder"))
      value = report::Value(programFolder);
    else if (!title.empty() && report::sameName(name, "BookTitle"))
      value = report::Value(title);
  };
}

int Cookbook::recipeCount() const { return recipes_->recordCount(); }

bool Cookbook::prepare() {
  const bool prepared = report_->PrepareReport();
  // A run that succeeds but yields no pages counts as a failure, so printCookbook never opens an
  // empty preview.
  return prepared && report_->emfPages.count() > 0;
}

}  // namespace kelpo::recipes
