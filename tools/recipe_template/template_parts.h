// Building blocks of the recipe templates the template tool writes: bands, texts, rules, the
// recipe's photograph, and the body of a recipe sheet that the full sheet and the cookbook share.
#pragma once

#include <cstdint>

#include "report/core/report.h"

namespace kelpo::report::parts {

inline constexpr std::uint16_t kBold = 2;
inline constexpr std::uint32_t kCentre = 2, kRight = 1, kVerticalCentre = 8;
inline constexpr std::uint32_t kDarkRed = 0x000080;  // 0x00BBGGRR
inline constexpr std::uint32_t kGrey = 0x808080;
inline constexpr int kLeft = 58, kWidth = 640;  // the text column of an A4 page, in layout units

// Appends a band view; stretched and splittable unless `flags` says otherwise.
TfrBandView* addBand(TfrPage& page, const char* name, TfrBandType type, int y, int height,
                     const char* child = "",
                     std::uint16_t flags = flStretched | flBandBreaked | flBandOnFirstPage |
                                           flBandOnLastPage);
// Appends a stretched, word-wrapped memo; `text` and `font` are UTF-8.
TfrMemoView* addMemo(TfrPage& page, const char* name, int x, int y, int w, int h, const char* text,
                     const char* font, int size);
// A section heading across the text column: bold, dark red, never stretched.
TfrMemoView* addHeading(TfrPage& page, const char* name, int y, const char* text);
void addRule(TfrPage& page, const char* name, int y);
// The page number at the foot of every page: "第 N 页", or "第 N 页 / 共 M 页" with the total.
void addPageFooter(TfrPage& page, int y, bool withTotal);

// The recipe sheet read from the query named `query`: name, rule, photograph and ingredients on
// the band `first` (a report title or a data band) at `y`, then method, features and tips on
// stretched child bands that may split. The photograph is loaded from the program folder, which
// the host gives as the value ProgramFolder. Returns the first band.
TfrBandView* addRecipeBody(TfrPage& page, TfrBandView* first, int y, const char* query);

}  // namespace kelpo::report::parts
