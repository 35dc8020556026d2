// A recipe as recipe files carry it: the catalogue's texts and where its photograph comes from.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/error.h"

namespace kelpo::exchange {

// The texts of one recipe, multi-line ones with CR LF between lines as the catalogue stores them.
struct RecipeFields {
  QString name;         // 菜谱
  QString category;     // 类别
  QString ingredients;  // 配料
  QString method;       // 方法
  QString features;     // 特点
  QString tips;         // 提示
  bool operator==(const RecipeFields&) const = default;
};

// A photograph read from a recipe file: a local file, or the bytes of a data URL.
struct PhotoSource {
  QString file;      // absolute path, or empty
  QByteArray bytes;  // the picture itself when it came inside the file
  QString suffix;    // file suffix for `bytes` ("jpg", "png", ...)
  bool isEmpty() const { return file.isEmpty() && bytes.isEmpty(); }
};

struct ReadRecipe {
  RecipeFields fields;
  PhotoSource photo;
  QStringList notes;  // what was left out and why (a remote picture, a damaged block, ...)
};

// A recipe file that cannot be read: damaged JSON, JSON that holds no recipe, a recipe with no
// name. The message names the file.
class ExchangeError : public Error {
 public:
  using Error::Error;
};

}  // namespace kelpo::exchange
