// Chinese text services: every reading of a character from the generated table, and
// traditional text written simplified.
#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/chinese_text.h"

namespace kelpo {
namespace {

std::vector<std::string> readings(char32_t c) {
  std::vector<std::string> out;
  for (const std::uint16_t id : chinese::readingsOf(c)) out.emplace_back(chinese::syllable(id));
  std::sort(out.begin(), out.end());
  return out;
}

TEST(ChineseText, PolyphonicCharactersHaveEveryReadingWithoutTones) {
  struct Case {
    char32_t c;
    std::vector<std::string> expected;  // each must be among the readings
  };
  const Case cases[] = {
      {U'茄', {"jia", "qie"}},   {U'长', {"chang", "zhang"}},
      {U'行', {"hang", "xing"}}, {U'薄', {"bao", "bo"}},
      {U'西', {"xi"}},           {U'绿', {"lu", "lv"}},
      {U'女', {"nu", "nv"}},     {U'雞', {"ji"}},  // traditional characters are read too
  };
  for (const Case& c : cases) {
    const std::vector<std::string> got = readings(c.c);
    for (const std::string& e : c.expected)
      EXPECT_TRUE(std::find(got.begin(), got.end(), e) != got.end())
          << "U+" << std::hex << static_cast<unsigned>(c.c) << " lacks " << e;
    for (const std::string& s : got)
      EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; }))
          << s;
  }
  EXPECT_TRUE(chinese::readingsOf(U'a').empty());
  EXPECT_TRUE(chinese::readingsOf(U'，').empty());
  EXPECT_GT(chinese::syllableCount(), 380);
  EXPECT_TRUE(chinese::syllable(chinese::syllableCount()).empty());
}

TEST(ChineseText, TraditionalTextBecomesSimplified) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"雞蛋", "鸡蛋"},
      {"蔥油麵", "葱油面"},
      {"番茄炒雞蛋 DIY", "番茄炒鸡蛋 DIY"},
      {"乾燥", "干燥"},
      {"乾隆", "乾隆"},  // a phrase keeps the character it names
      {"西红柿炒鸡蛋", "西红柿炒鸡蛋"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(chinese::toSimplified(QString::fromUtf8(c.in)).toStdString(), c.out) << c.in;
}

}  // namespace
}  // namespace kelpo
