// Font names of forms and templates mapped to the free fonts this system ships with.
#include "platform/fonts.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace kelpo {

namespace {

// The mapped faces miss hundreds of the characters in everyday use (rare fish and vegetable
// names among them) and everything beyond the basic plane; the Noto faces cover them all. Ming
// faces fall back to the serif face, whose strokes match theirs, every other face to the sans.
constexpr const char* kSerifFallback = "Noto Serif CJK SC";
constexpr const char* kSansFallback = "Noto Sans CJK SC";

struct Mapping {
  const char* name;
  const char* face;
  bool ming;
};

}  // namespace

void registerFontSubstitutions() {
  static const Mapping kTable[] = {
      {"宋体", "AR PL UMing CN", true},
      {"SimSun", "AR PL UMing CN", true},
      {"华文中宋", "AR PL UMing CN", true},
      {"新宋体", "AR PL UMing CN", true},
      {"隶书", "AR PL UKai CN", false},
      {"楷体", "AR PL UKai CN", false},
      {"楷体_GB2312", "AR PL UKai CN", false},
      {"Arial", "Liberation Sans", false},
      {"Times New Roman", "Liberation Serif", false},
      {"Courier New", "Liberation Mono", false},
  };
  for (const Mapping& m : kTable) {
    const QString name = QString::fromUtf8(m.name);
    const QStringList faces = {QString::fromUtf8(m.face),
                               QString::fromUtf8(m.ming ? kSerifFallback : kSansFallback),
                               QString::fromUtf8(m.ming ? kSansFallback : kSerifFallback)};
    // insertSubstitutions appends (Qt keeps the names in lower case); adding only what is
    // missing keeps repeated calls from piling up and keeps the order: face, then fallbacks.
    const QStringList known = QFont::substitutes(name);
    QStringList missing;
    for (const QString& face : faces)
      if (!known.contains(face, Qt::CaseInsensitive)) missing << face;
    if (!missing.isEmpty()) QFont::insertSubstitutions(name, missing);
  }
}

}  // namespace kelpo
