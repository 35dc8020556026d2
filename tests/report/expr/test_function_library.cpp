// The function library registry and the standard library's text, date and number functions,
// each evaluated through the parser as a report expression would reach it.
#include <gtest/gtest.h>

#include <QMessageBox>

#include "platform/message_box.h"
#include "platform/text.h"
#include "report/expr/function_library.h"
#include "report/expr/parser.h"
#include "report/expr/value.h"

namespace kelpo::report {
namespace {

class FunctionLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frRegisterFunctionLibrary<TfrStdFunctionLibrary>();
    // PRICE resolves to 12.5 and NOTHING to Null; any other name leaves the value as the parser
    // hands it in.
    frParser().setValueCallback([](const std::string& name, Value& v) {
      if (name == "PRICE") v = Value(12.5);
      if (name == "NOTHING") v = Value::null();
    });
    frParser().setFunctionCallback([](const std::string& name, const Value& p1, const Value& p2,
                                      const Value& p3, Value& result) {
      // The dispatch presets the result to the text "0" before asking the libraries, so a name no
      // library answers evaluates to "Text: 0", as the later tests check.
      result = Value("0");
      frCallLibraries(name, p1, p2, p3, result);
    });
  }
  // Callbacks and hooks are process-wide, so each one is cleared here to keep one test's message,
  // input or aggregate handler out of the next.
  void TearDown() override {
    frParser().setFunctionCallback(nullptr);
    frParser().setValueCallback(nullptr);
    frAggregateHandler() = nullptr;
    frInputHook() = nullptr;
    setMessageHook(nullptr);
  }
  // Returns the value's type-and-value description, for example "Integer: 2", converted back to
  // UTF-8 for comparison with the literals.
  static std::string eval(const std::string& utf8) {
    return engineToUtf8(describe(frParser().Evaluate(utf8ToEngine(utf8))));
  }
};

TEST_F(FunctionLibraryTest, TextDateAndNumberFunctions) {
  struct Case {
    const char* expression;
    const char* expected;
  };
  // Positions and lengths count characters, not bytes: '中文ab' has four, and the escaped four-byte
  // character counts as one. LENGTH(PRICE) is 4 because 12.5 becomes the text "12.5". MAXNUM and
  // MINNUM give Float even for whole numbers.
  const Case cases[] = {
      {"NAMECASE('hELLO wORLD')", "Text: Hello world"},
      {"NAMECASE('')", "Text:"},
      {"POS('b', 'abc')", "Integer: 2"},
      {"POS('x', 'abc')", "Integer: 0"},
      {"POS('文', '中文字')", "Integer: 2"},  // counted in characters
      {"POS('', 'abc')", "Integer: 0"},
      {"LENGTH('')", "Integer: 0"},
      {"LENGTH('中文ab')", "Integer: 4"},
      {"LENGTH('\xF0\xA0\x80\x80"
       "a')",
       "Integer: 2"},  // a four-byte character is one
      {"POS('a', '\xF0\xA0\x80\x80"
       "a')",
       "Integer: 2"},
      {"COPY('中文字', POS('文', '中文字'), 1)", "Text: 文"},
      {"COPY('做法：先炒后炖', POS('：', '做法：先炒后炖') + 1, 2)", "Text: 先炒"},
      {"LENGTH(PRICE)", "Integer: 4"},  // parameters are expressions
      {"LOWERCASE('AbC')", "Text: abc"},
      {"UPPERCASE('AbC')", "Text: ABC"},
      {"TRIM('  a b  ')", "Text: a b"},
      {"MAXNUM(3, 10)", "Float: 10"},
      {"MAXNUM(-1, -2)", "Float: -1"},
      {"MINNUM(3, 10)", "Float: 3"},
      {"MINNUM(2, 2)", "Float: 2"},
      {"FORMATFLOAT('#,##0.00', 1234.5)", "Text: 1,234.50"},
      {"FORMATFLOAT('0', 0.4)", "Text: 0"},
      {"FORMATTEXT('000-0000', '1234567')", "Text: 123-4567"},
      {"FORMATTEXT('(000) 000', '12')", "Text: (12 )    "},  // missing characters show blank
      {"FORMATTEXT('>LL-00', 'ab12')", "Text: AB-12"},
      {"DAYOF('2024-03-05')", "Integer: 5"},
      {"MONTHOF('2024-03-05')", "Integer: 3"},
      {"YEAROF('2024-03-05')", "Integer: 2024"},
      {"YEAROF(STRTODATE('1999-12-31'))", "Integer: 1999"},
      {"FORMATDATETIME('yyyy mm dd', STRTODATE('2024-03-05'))", "Text: 2024 03 05"},
  };
  // The expression is streamed on failure so the failing case is named.
  for (const Case& c : cases) EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
}

TEST_F(FunctionLibraryTest, BadArgumentsRaiseAndUnknownNamesAreLeftToTheDispatch) {
  // Each throws out of Evaluate: an unreadable or out-of-range date, an empty date, a non-number
  // for FORMATFLOAT, and text added to a number.
  for (const char* bad : {"DAYOF('x')", "MONTHOF('2024-13-45')", "YEAROF('')",
                          "FORMATFLOAT('0', 'abc')", "MAXNUM(1 + 'x', 2)"})
    EXPECT_ANY_THROW(frParser().Evaluate(bad)) << bad;
  // A name no library has keeps the dispatch's preset result.
  EXPECT_EQ(eval("FOO(1)"), "Text: 0");
  // Aggregates without the report engine's handler stay at the preset.
  EXPECT_EQ(eval("SUM([Price])"), "Text: 0");
}

TEST_F(FunctionLibraryTest, DialogFunctionsGoThroughTheirWindows) {
  MessageRecord shown;
  // The hook takes the box's place: it records what would be shown and answers No without opening
  // a window.
  setMessageHook([&](const MessageRecord& r) {
    shown = r;
    return QMessageBox::No;
  });
  // Flags 4 + 32 ask for Yes/No buttons and the question icon, as the checks below confirm; the No
  // answer comes back as 7.
  EXPECT_EQ(eval("MESSAGEBOX('Save?', 'Kelpo', 4 + 32)"), "Integer: 7");  // mrNo
  EXPECT_EQ(shown.text, QStringLiteral("Save?"));
  EXPECT_EQ(shown.caption, QStringLiteral("Kelpo"));
  EXPECT_EQ(shown.icon, MessageIcon::Question);
  EXPECT_EQ(shown.buttons, QMessageBox::Yes | QMessageBox::No);

  // INPUT returns whatever the input hook returns, here the prompt and default joined by "=".
  frInputHook() = [](const std::string& prompt, const std::string& def) {
    return prompt + "=" + def;
  };
  EXPECT_EQ(eval("INPUT('Name', 'x')"), "Text: Name=x");
}

// Registration is per class, so a second registration of Extra returns false and adds nothing. A
// description with an empty category is dropped, and only the first one with a category is kept.
TEST_F(FunctionLibraryTest, RegistryKeepsOneInstancePerClassAndDescriptionsNeedACategory) {
  struct Extra : TfrFunctionLibrary {
    Extra() {
      List = {"TWICE"};
      Describe("TWICE", "", "no category: not recorded");
      Describe("TWICE", "Mine", "TWICE(<x>)");
      Describe("TWICE", "Mine", "a second description is ignored");
    }
    // The parameter arrives as its expression text, so the library evaluates p1 itself;
    // "twice(21)" works in lower case, so names match regardless of case.
    void CallByIndex(int, const Value& p1, const Value&, const Value&, Value& r) override {
      r = Value(frParser().Evaluate(p1.toText()).toInteger() * 2);
    }
  };
  const std::size_t before = frLibraries().size();
  EXPECT_TRUE(frRegisterFunctionLibrary<Extra>());
  EXPECT_FALSE(frRegisterFunctionLibrary<Extra>());
  EXPECT_EQ(frLibraries().size(), before + 1);
  EXPECT_EQ(eval("twice(21)"), "Integer: 42");
  int described = 0;
  for (const TfrFunctionDesc& d : TfrInstalledFunctions())
    if (d.name == "TWICE") {
      ++described;
      EXPECT_EQ(d.description, "TWICE(<x>)");
    }
  EXPECT_EQ(described, 1);
  // Unregistering by type removes the library and its descriptions, so TWICE falls back to the
  // preset "0".
  frUnregisterFunctionLibrary(typeid(Extra));
  EXPECT_EQ(frLibraries().size(), before);
  for (const TfrFunctionDesc& d : TfrInstalledFunctions()) EXPECT_NE(d.name, "TWICE");
  EXPECT_EQ(eval("TWICE(21)"), "Text: 0");
}

}  // namespace
}  // namespace kelpo::report
