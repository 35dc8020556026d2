// What a page break does to the band being printed: headers printed on the new page leave the
// band's row numbers, totals and object alone; bands taller than a page are split rather than
// lost; a page started by the first page's title or its sub-reports gets its headers once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.h"
#include "tests/report/core/support_build.h"

namespace kelpo::report::testing {
namespace {

TEST(PageBreaks, RowNumbersOfTheFirstRowAfterABreakAreTheRowsOwn) {
  // The headers printed on the new page (a page header, a column header, a repeated group
  // header whose own LINE# is the group's number) must not lend the row their positions.
  for (bool group : {false, true}) {
    BuildFixture f;
    f.tpage->marginBottom = f.tpage->prnInfo.ph - 100;  // bottom edge 100
    f.band(btPageHeader, 0, 10, {}, flBandOnFirstPage);
    f.memo("H", 0, 0);
    f.band(btColumnHeader, 20, 10);
    f.memo("C", 0, 20);
    if (group) {
      f.band(btGroupHeader, 40, 10, "1", flBandRepeatHeader);
      f.memo("G[LINE#]", 0, 40);
    }
    f.band(btMasterData, 60, 30, "5");
    f.memo("[LINE#]/[LINETHROUGH#]", 0, 60);
    f.band(btReportSummary, 100, 10);
    f.memo("sum [SUM([LINE#])]", 0, 100);
    ASSERT_TRUE(f.prepare()) << engineToUtf8(f.shownError);
    std::string all;
    for (int i = 0; i < f.pageCount(); ++i) all += (i ? " / " : "") + f.texts(i);
    EXPECT_EQ(all, group ? "H C G1 1/1 2/2 / H C G1 3/3 4/4 / H C G1 5/5 sum 15"
                         : "H C 1/1 2/2 / H C 3/3 4/4 / H C 5/5 sum 15")
        << "group " << group;
  }
}

TEST(PageBreaks, FootersPushedToANewPageReadTheirOwnTotals) {
  BuildFixture f;
  auto* data = f.dataset("Rows", 3);
  f.report->OnGetValue = [data](const std::string& name, Value& v) {
    if (name == "PRICE") v = Value(data->RecNo() + 1);
  };
  f.tpage->marginBottom = f.tpage->prnInfo.ph - 100;  // bottom edge 100, 80 above the footer
  f.band(btPageHeader, 0, 10, {}, flBandOnFirstPage);
  f.memo("H", 0, 0);
  f.band(btGroupHeader, 20, 10, "1");
  const std::string master = f.band(btMasterData, 40, 20, "Rows")->name;
  f.memo("[PRICE]", 0, 40);
  f.band(btGroupFooter, 70, 20);
  f.memo("g[SUM([PRICE])]", 0, 70);
  f.band(btMasterFooter, 100, 20);
  f.memo("m[COUNT(" + master + ")]", 0, 100);
  f.band(btReportSummary, 130, 20);
  f.memo("s[AVG([PRICE])]", 0, 130);
  f.band(btPageFooter, 160, 20, {}, flBandOnFirstPage | flBandOnLastPage);
  f.memo("F", 0, 160);
  ASSERT_TRUE(f.prepare()) << engineToUtf8(f.shownError);
  ASSERT_EQ(f.pageCount(), 2);
  EXPECT_EQ(f.texts(0), "H 1 2 3 F");
  EXPECT_EQ(f.texts(1), "H g6 m3 s2 F");
}

TEST(PageBreaks, AStretchedBandTallerThanThePageIsSplitWithEveryLineOnce) {
  // Ten lines of Arial 10 need 152 units; a page holds 90 above its footer.
  struct Case {
    const char* what;
    bool header, rowBefore;
  };
  const Case cases[] = {{"under a page header", true, false},
                        {"after an earlier row", false, true},
                        {"both", true, true}};
  for (const Case& c : cases) {
    BuildFixture f;
    f.report->OnGetValue = [](const std::string& name, Value& v) {
      if (name == "TEXT") v = Value(std::string("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10"));
    };
    f.tpage->marginBottom = f.tpage->prnInfo.ph - 100;
    if (c.header) {
      f.band(btPageHeader, 0, 10, {}, flBandOnFirstPage);
      f.memo("H", 0, 0);
    }
    if (c.rowBefore) {
      f.band(btReportTitle, 20, 30);
      f.memo("T", 0, 20);
    }
    f.band(btMasterData, 60, 20, "1", flStretched);  // may not split
    f.memo("[TEXT]", 0, 60, 100, 18, flStretched)->name = "Tall";
    f.band(btPageFooter, 200, 10, {}, flBandOnFirstPage | flBandOnLastPage);
    f.memo("F", 0, 200);
    ASSERT_TRUE(f.prepare()) << engineToUtf8(f.shownError);
    std::string lines;
    for (int i = 0; i < f.pageCount(); ++i) {
      bool part = false;
      for (const Printed& p : f.page(i)) {
        if (p.name != "Tall") continue;
        part = true;
        lines += (lines.empty() ? "" : "|") + p.text;
        // Nothing runs into the page footer, which starts at 90.
        EXPECT_LE(p.y + p.dy, 90) << c.what << ": page " << i << " " << p.text;
      }
      // No page is left blank: the band starts right under a page's headers.
      if (i > 0 || !c.rowBefore) {
        EXPECT_TRUE(part) << c.what << ": page " << i << " " << f.texts(i);
      }
    }
    EXPECT_EQ(lines, "1|2|3|4|5|6|7|8|9|10") << c.what;
  }
}

TEST(PageBreaks, ACoverPageOrSubReportsRunningOnPrintThePageHeadersOnce) {
  // A title with FormNewPage is a cover page: its page has no header, the next one has one.
  {
    BuildFixture f;
    f.band(btReportTitle, 0, 20, {}, flBandNewPageAfter);
    f.memo("T", 0, 0);
    f.band(btPageHeader, 30, 10, {}, flBandOnFirstPage);
    f.memo("H", 0, 30);
    f.band(btColumnHeader, 50, 10);
    f.memo("C", 0, 50);
    f.band(btMasterData, 70, 10, "1");
    f.memo("r", 0, 70);
    ASSERT_TRUE(f.prepare()) << engineToUtf8(f.shownError);
    ASSERT_EQ(f.pageCount(), 2);
    EXPECT_EQ(f.texts(0), "T");
    EXPECT_EQ(f.texts(1), "H C r");
  }
  // A title's sub-report runs onto page 2: the header tops page 2 and is not repeated below.
  {
    BuildFixture f;
    f.tpage->marginBottom = f.tpage->prnInfo.ph - 100;
    TfrPage* main = f.tpage;
    f.band(btReportTitle, 0, 20);
    subReport(main, "SubReport1", 0, 0, 300, 20, 1);
    f.band(btPageHeader, 30, 10, {}, flBandOnFirstPage);
    f.memo("H", 0, 30);
    addPage(f);
    f.band(btMasterData, 0, 20, "6");
    f.memo("b[LINE#]", 0, 0);
    ASSERT_TRUE(f.prepare()) << engineToUtf8(f.shownError);
    ASSERT_EQ(f.pageCount(), 2);
    EXPECT_EQ(f.texts(0), "b1 b2 b3 b4 b5");
    EXPECT_EQ(f.texts(1), "H b6");
  }
}

TEST(PageBreaks, ABreakedBandHoldingASubReportLeavesNoGapOfItsOwn) {
  for (std::uint16_t flags : {std::uint16_t{0}, std::uint16_t{flBandBreaked}}) {
    BuildFixture f;
    TfrPage* main = f.tpage;
    f.band(btMasterData, 0, 30, "1", flags);
    subReport(main, "SubReport1", 0, 0, 300, 30, 1);
    f.band(btMasterFooter, 40, 10);
    f.memo("end", 0, 40);
    addPage(f);
    f.band(btMasterData, 0, 20, "3");
    f.memo("s", 0, 0);
    ASSERT_TRUE(f.prepare()) << engineToUtf8(f.shownError);
    auto objects = f.page(0);
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[3].text, "end");
    EXPECT_EQ(objects[3].y, 60) << "flags " << flags;  // right below the sub-report's rows
  }
}

}  // namespace
}  // namespace kelpo::report::testing
