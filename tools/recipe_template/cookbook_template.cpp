// The cookbook: a cover, contents grouped by category with the page each recipe starts on, and
// every recipe on the full sheet layout from a page of its own. Prepared in two passes: the
// first pass notes where each recipe starts, the second prints those page numbers.
#include "platform/text.h"
#include "tools/recipe_template/recipe_template.h"
#include "tools/recipe_template/template_parts.h"

namespace kelpo::report {

using namespace parts;

namespace {

constexpr int kFooterY = 990;

TfrPage* addA4Page(TfrReport& report, const char* name) {
  TfrPage* page = report.pages.add();
  page->changePaper(9, 2100, 2970, 0xFFFF, 0);
  page->name = name;
  page->useMargins = true;
  page->marginTop = page->marginBottom = 36;
  return page;
}

void addCover(TfrReport& report) {
  TfrPage& page = *addA4Page(report, "Cover");
  addBand(page, "封面", TfrBandType::btReportTitle, 40, 900, "",
          flBandOnFirstPage | flBandOnLastPage);
  TfrMemoView* title = addMemo(page, "BookTitle", kLeft, 300, kWidth, 90, "[BookTitle]", "隶书", 44);
  title->alignment = kCentre | kVerticalCentre;
  title->flags = flWordWrap;
  title->font.color = kDarkRed;
  addRule(page, "CoverLine", 400);
  TfrMemoView* date = addMemo(page, "BookDate", kLeft, 420, kWidth, 24,
                              "[FormatDateTime('yyyy-mm-dd', DATE)]", "宋体", 14);
  date->alignment = kCentre;
  date->flags = flWordWrap;
  TfrMemoView* count =
      addMemo(page, "BookCount", kLeft, 452, kWidth, 24, "共 [RecipeCount] 道菜", "宋体", 14);
  count->alignment = kCentre;
  count->flags = flWordWrap;
}

void addContents(TfrReport& report) {
  TfrPage& page = *addA4Page(report, "Contents");
  addBand(page, "目录标题", TfrBandType::btReportTitle, 40, 72, "",
          flBandOnFirstPage | flBandOnLastPage);
  TfrMemoView* heading = addMemo(page, "ContentsTitle", kLeft, 44, kWidth, 48, "目  录", "隶书", 26);
  heading->alignment = kCentre | kVerticalCentre;
  heading->flags = flWordWrap;
  addRule(page, "ContentsLine", 100);

  // One heading per category; the recipes of the catalogue query come grouped by category.
  TfrBandView* group = addBand(page, "类别组", TfrBandType::btGroupHeader, 124, 34, "", 0);
  group->formatStr = utf8ToEngine("[Recipes.\"类别\"]");
  TfrMemoView* category =
      addMemo(page, "ContentsCategory", kLeft, 130, kWidth, 24, "[Recipes.\"类别\"]", "宋体", 14);
  category->flags = flWordWrap;
  category->font.style = kBold;
  category->font.color = kDarkRed;

  // One line per recipe: its name and the page it starts on, noted by the recipes' first pass.
  TfrBandView* line = addBand(page, "目录项", TfrBandType::btMasterData, 164, 24, "", 0);
  line->formatStr = "frRecipes";
  TfrMemoView* name =
      addMemo(page, "ContentsName", kLeft + 28, 166, 520, 20, "[Recipes.\"菜谱\"]", "宋体", 12);
  name->flags = flWordWrap;
  name->frameTyp = 2;  // a dotted line under the name leads the eye to the number
  name->frameStyle = 2;
  name->frameColor = kGrey;
  TfrMemoView* number = addMemo(page, "ContentsPage", kLeft + kWidth - 90, 166, 90, 20,
                                "[RecipePage[[LINETHROUGH#]]]", "宋体", 12);
  number->alignment = kRight;
  number->flags = flWordWrap;
  addPageFooter(page, kFooterY, true);
}

void addRecipes(TfrReport& report) {
  TfrPage& page = *addA4Page(report, "Recipes");
  // Each recipe starts a page; its first pass notes that page for the contents.
  TfrBandView* recipe = addBand(page, "菜谱", TfrBandType::btMasterData, 80, 316, "",
                                flStretched | flBandBreaked | flBandNewPageAfter);
  recipe->formatStr = "frRecipes";
  recipe->script = {"begin", "  RecipePage[[LINETHROUGH#]] := [PAGE#];",
                    "  RecipeCount := [LINETHROUGH#]", "end"};
  addRecipeBody(page, recipe, 80, "Recipes");
  // The photograph has its own box whatever it shows: the first pass, which only counts pages,
  // leaves it unread, which halves the book's picture decoding.
  auto* photo = static_cast<TfrPictureView*>(report.findObject("Photograph"));
  photo->script = {"if FINALPASS then", "  " + photo->script.front()};
  // The recipe's category above its name. It belongs to the recipe's band: a page header is
  // shown before the data loop has moved to the recipe.
  recipe->y = 56;
  recipe->dy += 24;
  TfrMemoView* category =
      addMemo(page, "RecipeCategory", kLeft, 58, kWidth, 20, "[Recipes.\"类别\"]", "宋体", 10);
  category->alignment = kRight;
  category->flags = flWordWrap;
  category->font.color = kGrey;
  addPageFooter(page, kFooterY, true);
}

}  // namespace

void buildCookbookTemplate(TfrReport& report) {
  report.clear();
  report.printToDefault = true;
  report.doublePass = true;
  // What the host gives is asked first; these stand when nothing is given.
  TfrVariables& variables = report.dictionary.VariableList;
  variables.Add(utf8ToEngine(" 菜谱集"), Value(std::string()));
  variables.Add("BookTitle", Value(utf8ToEngine("'我家的菜谱'")));
  variables.Add("ProgramFolder", Value(std::string("''")));
  variables.Add("RecipeCount", Value(std::string("0")));
  addCover(report);
  addContents(report);
  addRecipes(report);
  report.info = TfrReportInfo{};
  report.info.name = utf8ToEngine("菜谱集");
}

std::string cookbookTemplateStream() {
  TfrReport report;
  buildCookbookTemplate(report);
  return report.saveToStream(templateTimeStamp());
}

}  // namespace kelpo::report
