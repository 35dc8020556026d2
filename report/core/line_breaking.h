// Where a line of Chinese text may break: the Unicode line-break opportunities, narrowed by the
// rules Chinese readers expect (no line starts with a closing mark or ends with an opening one,
// a step number stays with its step).
#pragma once

#include <QString>
#include <vector>

namespace kelpo::report {

// True when the text holds a Chinese, Japanese or Korean character or CJK punctuation: only
// such lines are broken by these rules, all others by the memo's word wrap alone.
bool hasCjk(const QString& text);

// For every UTF-16 position of `text` (0 to size), whether a line may start there. Positions 0
// and size are never break points; positions inside a character never are.
std::vector<bool> cjkBreakOpportunities(const QString& text);

}  // namespace kelpo::report
