/*
 * Appends report objects to a page and returns a pointer to what it made. Each helper creates the
 * object with make_unique, fills in its geometry, text and font, and pushes it onto page.objects,
 * which then owns it; the returned raw pointer stays valid while the page keeps the object, so
 * callers adjust it afterwards. addRecipeBody combines the other helpers into a whole recipe
 * sheet. It links a first band to three child bands by name through childBand, and reads every
 * text from `query` through field().
 */
#include "tools/recipe_template/template_parts.h"

#include <string>

#include "platform/text.h"

namespace kelpo::report::parts {

namespace {
constexpr std::uint16_t kAllLines = 15;

// Builds a field reference such as [Recipes."菜谱"] from field("Recipes", "菜谱"), then converts the
// whole string to the engine's text encoding.
std::string field(const char* query, const char* column) {
  return utf8ToEngine(std::string("[") + query + ".\"" + column + "\"]");
}
}  // namespace

// The band type is stored in frameTyp. Every band gets the same width of 757 units. An empty
// `child` gives an empty childBand, so no child band follows.
TfrBandView* addBand(TfrPage& page, const char* name, TfrBandType type, int y, int height,
                     const char* child, std::uint16_t flags) {
  auto band = std::make_unique<TfrBandView>();
  band->name = utf8ToEngine(name);
  band->frameTyp = static_cast<std::uint16_t>(type);
  band->flags = flags;
  band->y = y;
  band->dx = 757;
  band->dy = height;
  band->childBand = utf8ToEngine(child);
  auto* added = band.get();
  page.objects.push_back(std::move(band));
  return added;
}

// Unlike addBand, the name is assigned without utf8ToEngine, so only the text and font name are
// converted. The memo holds one line. Flags are left at their defaults, and callers set word wrap
// themselves.
TfrMemoView* addMemo(TfrPage& page, const char* name, int x, int y, int w, int h, const char* text,
                     const char* font, int size) {
  auto memo = std::make_unique<TfrMemoView>();
  memo->name = name;
  memo->x = x, memo->y = y, memo->dx = w, memo->dy = h;
  memo->memo = {utf8ToEngine(text)};
  memo->font.name = utf8ToEngine(font);
  memo->font.size = size;
  auto* added = memo.get();
  page.objects.push_back(std::move(memo));
  return added;
}

// A 24-unit-high, 14-point line across the text column at `y`; the recipe body uses it for each
// child band's caption.
TfrMemoView* addHeading(TfrPage& page, const char* name, int y, const char* text) {
  TfrMemoView* heading = addMemo(page, name, kLeft, y, kWidth, 24, text, "宋体", 14);
  heading->flags = flWordWrap;
  heading->font.style = kBold;
  heading->font.color = kDarkRed;
  return heading;
}

// A 1-unit-high line view across the text column, drawn with a 2-wide dark red frame; nothing is
// returned, so the rule cannot be changed after it is added.
void addRule(TfrPage& page, const char* name, int y) {
  auto line = std::make_unique<TfrLineView>();
  line->name = name;
  line->x = kLeft, line->y = y, line->dx = kWidth, line->dy = 1;
  line->frameWidth = 2;
  line->frameColor = kDarkRed;
  page.objects.push_back(std::move(line));
}

// The footer band is set to show on the first and last pages as well. The page number sits 6 units
// below the band's top.
void addPageFooter(TfrPage& page, int y, bool withTotal) {
  TfrBandView* footer = addBand(page, "页脚1", TfrBandType::btPageFooter, y, 30, "",
                                flBandOnFirstPage | flBandOnLastPage);
  (void)footer;
  TfrMemoView* number =
      addMemo(page, "PageNumber", kLeft, y + 6, kWidth, 20,
              withTotal ? "第 [PAGE#] 页 / 共 [TOTALPAGES] 页" : "第 [PAGE#] 页", "宋体", 10);
  number->alignment = kCentre;
  number->flags = flWordWrap;
  number->font.color = kGrey;
}

// The caller's height for `first` is overwritten with 316, and its child is set to 子项1. That name
// must match the first child band appended below, or the chain of bands breaks.
TfrBandView* addRecipeBody(TfrPage& page, TfrBandView* first, int y, const char* query) {
  // Title, photograph and ingredients, on the first band.
  first->y = y;
  first->dy = 316;
  first->childBand = utf8ToEngine("子项1");
  // Every coordinate below was drawn for a first band at y 40, and d shifts all of them. For
  // example, the cookbook passes y 80, so d is 40: the title moves from 44 to 84 and the
  // photograph from 108 to 148.
  const int d = y - 40;  // the sheet is drawn for a first band at y 40
  TfrMemoView* title = addMemo(page, "Name", kLeft, 44 + d, kWidth, 48, "", "隶书", 26);
  title->memo = {field(query, "菜谱")};
  title->alignment = kCentre | kVerticalCentre;
  title->flags = flWordWrap;
  addRule(page, "Line1", 96 + d);
  // There is no helper for pictures, so the photograph is built and appended here. The cookbook
  // later finds it by the name Photograph and wraps its first script line, so the name and the
  // one-line script must stay as they are.
  auto photo = std::make_unique<TfrPictureView>();
  photo->name = "Photograph";
  photo->x = kLeft, photo->y = 108 + d, photo->dx = 320, photo->dy = 240;
  photo->flags = flStretched | flPictRatio | flPictCenter;
  photo->frameTyp = kAllLines;
  photo->frameColor = kGrey;
  // Recipe photographs lie below the program folder, named by the recipe's 图片.
  photo->script = {"Photograph.LoadFromFile(ProgramFolder + " + field(query, "图片") + ")"};
  page.objects.push_back(std::move(photo));
  TfrMemoView* heading =
      addMemo(page, "IngredientsHeading", 396, 108 + d, 302, 24, "配料", "宋体", 14);
  heading->flags = flWordWrap;
  heading->font.style = kBold;
  heading->font.color = kDarkRed;
  // The memo is created with empty text, and its text is then replaced with the field reference,
  // which field() has already converted.
  addMemo(page, "Ingredients", 396, 136 + d, 302, 212, "", "宋体", 12)->memo = {
      field(query, "配料")};

  // Method, features and tips: each grows with its text and may continue on the next page.
  addBand(page, "子项1", TfrBandType::btChild, 370 + d, 64, "子项2");
  // Each child band takes addBand's default flags, so it stretches with its memo and may split.
  // 子项1 names 子项2 as its child, and 子项2 names 子项3.
  addHeading(page, "MethodHeading", 374 + d, "做法");
  addMemo(page, "Method", kLeft, 402 + d, kWidth, 30, "", "宋体", 12)->memo = {
      field(query, "方法")};
  addBand(page, "子项2", TfrBandType::btChild, 450 + d, 64, "子项3");
  addHeading(page, "FeaturesHeading", 454 + d, "特点");
  addMemo(page, "Features", kLeft, 482 + d, kWidth, 30, "", "宋体", 12)->memo = {
      field(query, "特点")};
  // 子项3 is given no child name, which ends the chain after the tips.
  addBand(page, "子项3", TfrBandType::btChild, 530 + d, 64);
  addHeading(page, "TipsHeading", 534 + d, "提示");
  addMemo(page, "Tips", kLeft, 562 + d, kWidth, 30, "", "宋体", 12)->memo = {
      field(query, "提示")};
  return first;
}

}  // namespace kelpo::report::parts
