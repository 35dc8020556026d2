// The expression parser: conversion to postfix, evaluation, callbacks, built-in functions,
// lexical helpers and the handling of malformed input.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <vector>

#include "platform/text.h"
#include "report/expr/parser.h"

namespace kelpo::report {
namespace {

// Streams the Value through its output operator, giving the "Kind: text" form the expectations are
// written in, such as "Float: 14"; a value with empty text shows as the kind and colon alone, as
// "Text:" and "Null:" do.
std::string shown(const Value& v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// Postfix texts written with <n> for the one-byte operator codes.
std::string codes(std::string_view text) {
  std::string out;
  // Bytes below the space character are rewritten as their decimal value in angle brackets, so a
  // byte of value 4 becomes "<4>". The cast to unsigned char keeps bytes of 0x80 and above, such
  // as those of multibyte text, out of the rewrite.
  for (char c : text) {
    if (static_cast<unsigned char>(c) < ' ')
      out += "<" + std::to_string(static_cast<int>(c)) + ">";
    else
      out += c;
  }
  return out;
}

// One recorded function-callback call: the upper-cased name and the text of each of the three
// parameters as the callback received them.
struct Call {
  std::string name, p1, p2, p3;
};

// A parser whose names come from `values` (anything else stays Null) and which records every
// name and function call it is asked for.
class ParserTest : public ::testing::Test {
 protected:
  ParserTest() {
    // The value callback records each requested name before the lookup, so names missing from
    // `values` still appear in `names`; only a hit overwrites the output value.
    parser.setValueCallback([this](const std::string& name, Value& value) {
      names.push_back(name);
      const auto it = values.find(name);
      if (it != values.end()) value = it->second;
    });
    parser.setFunctionCallback([this](const std::string& name, const Value& p1, const Value& p2,
                                      const Value& p3, Value& result) {
      // Parameters arrive as texts, not as evaluated values. Every call answers "fn" whatever the
      // name, which is why "sum(...) + 'x'" gives "Text: fnx".
      calls.push_back({name, p1.text(), p2.text(), p3.text()});
      result = Value("fn");
    });
  }
  // DecimalSeparatorSetting changes the global locale, so it is reset after each test to keep that
  // change out of later tests.
  void TearDown() override { valueLocale() = ValueLocale(); }

  std::string eval(std::string_view expression) { return shown(parser.Evaluate(expression)); }

  TfrParser parser;
  // Keys must match the text the parser sends: upper-cased for bare names, as written for
  // bracketed ones.
  std::map<std::string, Value> values;
  // Kept in request order; tests read names.back() for the most recent lookup.
  std::vector<std::string> names;
  std::vector<Call> calls;
};

TEST_F(ParserTest, Evaluates) {
  // N is present but holds Null, so the callback does overwrite the value, with Null; this differs
  // from an absent name only in that the map is hit.
  values = {{"A", Value(6)}, {"B", Value(2)}, {"S", Value("abc")}, {"N", Value::null()}};
  struct Case {
    const char* expression;
    const char* expected;
  };
  // Worked readings: "12 and 10" is bitwise, 1100 & 1010 = 1000, so 8, and "12 or 3" gives 1111,
  // 15. ROUND takes ties to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. mod truncates its
  // left operand, so 7.9 mod 2 is 7 mod 2 = 1. A ';' outside quotes ends the expression, so the
  // broken text after it is never read. Division gives Float even for the integer variables A and
  // B, while A * -B stays Integer.
  const Case cases[] = {
      {"2 + 3 * 4", "Float: 14"},
      {"(2 + 3) * 4", "Float: 20"},
      {"10 - 4 - 3", "Float: 3"},
      {"2 * 3 + 1", "Float: 7"},
      {"12 / 3 / 2", "Float: 2"},
      {"7 / 0", "Integer: 0"},
      {"A / B", "Float: 3"},
      {"A - B * 2", "Float: 2"},
      {"1 = 1", "Integer: 1"},
      {"1 = 2", "Integer: 0"},
      {"3 >= 3", "Integer: 1"},
      {"3 <= 2", "Integer: 0"},
      {"3 <> 2", "Integer: 1"},
      {"2 < 3", "Integer: 1"},
      {"2 > 3", "Integer: 0"},
      {"NOT 1", "Integer: 0"},
      {"NOT 0", "Integer: 1"},
      {"not (1 = 2)", "Integer: 1"},
      {"INT(2.9999999999999)", "Float: 3"},
      {"INT(2.7)", "Float: 2"},
      {"INT(-2.5)", "Float: -2"},
      {"FRAC(2.75)", "Float: 0.75"},
      {"FRAC(2.99999999999999)", "Float: 0"},
      {"FRAC(-1.25)", "Float: -0.25"},
      {"ROUND(2.5)", "Float: 2"},
      {"ROUND(3.5)", "Float: 4"},
      {"ROUND(-2.5)", "Float: -2"},
      {"STR(1.5) + 'x'", "Text: 1.5x"},
      {"STR N", "Text:"},
      {"'It''s'", "Text: It's"},
      {"''", "Text:"},
      {"'abc", "Text: abc"},  // unterminated: runs to the end, nothing added
      {"'x' + 'It''", "Text: xIt'"},
      {"'ab' + 'cd'", "Text: abcd"},
      {"S + 1", "error"},
      {"'5' * 2", "Float: 10"},
      {"'a' < 'b'", "Integer: 1"},
      {"'a' = 'A'", "Integer: 0"},
      {"1,5 = 1.5", "Integer: 1"},
      {".5 * 2", "Float: 1"},
      {"1e3", "Float: 1000"},
      {"7 mod 2", "Integer: 1"},
      {"-7 MOD 2", "Integer: -1"},
      {"7.9 mod 2", "Integer: 1"},
      {"12 and 10", "Integer: 8"},
      {"12 or 3", "Integer: 15"},
      {"(1 = 1) and (2 = 2)", "Integer: 1"},
      {"(1 = 1) and (2 = 3)", "Integer: 0"},
      {"TRUE", "Boolean: True"},
      {"true and False", "Boolean: False"},
      {"TRUE or FALSE", "Boolean: True"},
      {"N + 1", "Null:"},
      {"N = N", "Integer: 1"},
      {"N = 0", "Integer: 0"},
      {"N <> 0", "Integer: 1"},
      {"INT(N)", "Null:"},
      {"", "Integer: 0"},
      {"   ", "Integer: 0"},
      {"1 + 2 ; 5 * junk(", "Float: 3"},
      {"'a;b' + 'c'", "Text: a;bc"},
      // Prefix operators after a binary operator take their natural reading.
      {"A * -B", "Integer: -12"},
      {"2 - -3", "Float: 5"},
      {"-2 + 3", "Float: 1"},
      {"- - 4", "Float: 4"},
      {"+4", "Float: 4"},
      {"NOT NOT 5", "Integer: 1"},
      {"1 and not 0", "Integer: 1"},
      {"INT INT 2.5", "Float: 2"},
      {"2 * INT 2.5", "Float: 4"},
      {"A)", "Integer: 6"},  // a ')' without '(' is dropped
      {"1 2", "Float: 1"},   // surplus operands leave the first as the result
  };
  // Each case is evaluated on its own; an Error is caught and turned into the text "error", so a
  // throwing case such as "S + 1" is compared like the others instead of ending the loop.
  for (const Case& c : cases) {
    std::string got;
    try {
      got = eval(c.expression);
    } catch (const Error&) {
      got = "error";
    }
    // Streaming the expression names the failing case in the test output.
    EXPECT_EQ(got, c.expected) << c.expression;
  }
}

TEST_F(ParserTest, PostfixConversion) {
  struct Case {
    const char* expression;
    const char* postfix;
  };
  // In the postfix text an operand is followed by a space while an operator is not, as "a b 2 *+"
  // shows. A call such as SUM(x) is kept as its written text for the function callback, whereas
  // INT is turned into a code byte after its operand; "SUM (x)" with a space is no call at all.
  // Bracketed names and array indexes are copied whole, and a line break separates operands like a
  // space.
  const Case cases[] = {
      {"a + b * 2", "a b 2 *+"},
      {"2 * 3 + 1", "2 3 *1 +"},
      {"INT(x) >= 10", "x <6>10 <1>"},
      {"SUM(x) / 2", "SUM(x)2 /"},
      // AND and OR bind like '*', tighter than comparisons.
      {"a = 1 or b = 2", "a 1 b <4>=2 ="},
      {"(a = 1) or (b = 2)", "a 1 =b 2 =<4>"},
      {"SUM (x)", "SUM x "},
      {"[ADOQuery3.\"Name\"] + 1", "[ADOQuery3.\"Name\"] 1 +"},
      {"Arr[i + 1] * 2", "Arr[i + 1] 2 *"},
      {"'a;b' ; c", "'a;b' "},
      {"a <> b", "a b <3>"},
      {"a <= -b", "a b <9><2>"},
      {"a * -b", "a b <9>*"},
      {"10 mod 3 - 1", "10 3 <13>1 -"},
      {"(a", "a ("},
      {"COPY('x,)', 1, 2) + 1", "COPY('x,)', 1, 2)1 +"},
      {"%+x", "%+x "},
      {"a\r\nb", "a b "},
  };
  // Only the output goes through codes, so the expected strings show code bytes as <n>.
  for (const Case& c : cases)
    EXPECT_EQ(codes(TfrParser::ToPostfix(c.expression)), c.postfix) << c.expression;
}

TEST_F(ParserTest, StoredPostfixEvaluatesAgainAndAgain) {
  // The postfix text is made once, before any value is defined, and evaluated twice; names are
  // looked up at each evaluation, so the second run sees the change.
  const std::string postfix = TfrParser::ToPostfix("[Price] * Qty + 1");
  // Price is bracketed and keeps its case; Qty is bare and reaches the callback as QTY. First run:
  // 2.5 * 4 + 1 = 11; after the change, 2.5 * 10 + 1 = 26.
  values = {{"Price", Value(2.5)}, {"QTY", Value(4)}};
  EXPECT_EQ(shown(parser.EvaluatePostfix(postfix)), "Float: 11");
  values["QTY"] = Value(10);
  EXPECT_EQ(shown(parser.EvaluatePostfix(postfix)), "Float: 26");
}

TEST_F(ParserTest, NamesReachTheValueCallback) {
  // utf8ToEngine converts the UTF-8 literal to the encoding the parser works in, so the map key
  // and the expression carry the same bytes.
  const std::string caipu = utf8ToEngine("菜谱");
  values = {{"ADOQuery3.\"" + caipu + "\"", Value("soup")}};
  EXPECT_EQ(eval("[ADOQuery3.\"" + caipu + "\"]"), "Text: soup");
  EXPECT_EQ(names.back(), "ADOQuery3.\"" + caipu + "\"");  // bracketed: as written
  eval("ADOQuery3.\"" + caipu + "\"");
  EXPECT_EQ(names.back(), "ADOQUERY3.\"" + caipu + "\"");  // bare: upper-cased
  eval("page# + 1");
  // '#' belongs to the identifier, so "page#" reaches the callback as one name, upper-cased.
  EXPECT_EQ(names.back(), "PAGE#");
  // Quoted parts keep stop characters inside the identifier.
  eval("Q.\"a b+c\" + 1");
  EXPECT_EQ(names.back(), "Q.\"A B+C\"");
  // An unknown name is not the parser's error: the callback left it Null.
  EXPECT_EQ(eval("nobody"), "Null:");
}

TEST_F(ParserTest, MultibyteCharactersAreNeverTakenApart) {
  // 0x5B '[' and 0x5D ']' and lower-case letters are valid second bytes of two-byte characters.
  const std::string withBracket = "\xB0\x5B";
  const std::string withClose = "\x81\x5D";
  const std::string withLetter = "\x81\x61";
  eval(withBracket + "x");
  // The X after the two-byte character is still upper-cased, showing that scanning resumed at the
  // right byte after the character.
  EXPECT_EQ(names.back(), withBracket + "X");
  eval("[" + withClose + "]");
  // The brackets are stripped and the closing byte inside the character is not taken as the end of
  // the bracketed name.
  EXPECT_EQ(names.back(), withClose);
  eval(withLetter);
  EXPECT_EQ(names.back(), withLetter);  // upper-casing leaves the trail byte alone
  EXPECT_TRUE(calls.empty());           // nothing was mistaken for GETARRAY
}

TEST_F(ParserTest, CopyCountsCharacters) {
  // Two-byte characters and a four-byte one (U+20000) count one each.
  const std::string text = utf8ToEngine("菜谱\xF0\xA0\x80\x80甲");
  // The case offsets below assume four characters in 10 bytes (2 + 2 + 4 + 2); any other length
  // would make every case mean something else.
  ASSERT_EQ(text.size(), 10u);
  struct Case {
    const char* args;
    const char* expected;  // UTF-8
  };
  // Start and count are in characters. "3, 2" takes the four-byte character and the one after it;
  // a count running past the end stops at the last character, as "4, 100" shows; "5, 1" starts
  // past the end and a negative count gives nothing, both empty; a negative start behaves like one
  // below 1.
  const Case cases[] = {
      {"1, 1", "菜"},
      {"2, 1", "谱"},
      {"3, 1", "\xF0\xA0\x80\x80"},
      {"3, 2", "\xF0\xA0\x80\x80甲"},
      {"1, 4", "菜谱\xF0\xA0\x80\x80甲"},
      {"0, 2", "菜谱"},  // a start before 1 keeps the count
      {"-3, 1", "菜"},
      {"4, 100", "甲"},
      {"5, 1", ""},
      {"3, -1", ""},
  };
  for (const Case& c : cases) {
    const Value v = parser.Evaluate("COPY('" + text + "', " + c.args + ")");
    // The result is converted back to UTF-8 so the expectations can be written as readable
    // literals.
    EXPECT_EQ(engineToUtf8(v.text()), c.expected) << c.args;
  }
  EXPECT_EQ(eval("COPY('abcdef', 0, 2)"), "Text: ab");
  EXPECT_EQ(eval("COPY('abcdef', 2, 3)"), "Text: bcd");
  // A number as the first argument is copied from its text, and the start may itself be an
  // expression: 1 + 1 is 2, so "23".
  EXPECT_EQ(eval("COPY(123456, 1 + 1, 2)"), "Text: 23");
  EXPECT_EQ(eval("copy('abc', 3, 10)"), "Text: c");
  // A start that is text or has a fraction is a conversion error rather than being truncated.
  EXPECT_THROW(parser.Evaluate("COPY('abc', 'x', 1)"), EConvertError);
  EXPECT_THROW(parser.Evaluate("COPY('abc', 1.5, 1)"), EConvertError);
}

TEST_F(ParserTest, IfEvaluatesOnlyTheChosenBranch) {
  EXPECT_EQ(eval("IF(1 > 0, 'yes', NO(1))"), "Text: yes");
  EXPECT_EQ(eval("if(0, YES(1), 'no')"), "Text: no");
  EXPECT_EQ(eval("IF(0.5, 1, 2)"), "Float: 2");  // the integer part decides
  EXPECT_EQ(eval("IF(-1.5, 1, 2)"), "Float: 1");
  // NO and YES would each have reached the function callback; an empty record shows the branch not
  // chosen was never evaluated.
  EXPECT_TRUE(calls.empty());
  // A boolean (a literal or a variable such as the final-pass flag) is its own truth value.
  EXPECT_EQ(eval("IF(TRUE, 1, 2)"), "Float: 1");
  EXPECT_EQ(eval("IF(1 = 1 and TRUE, 1, 2)"), "Float: 1");
  EXPECT_THROW(parser.Evaluate("IF('abc', 1, 2)"), EConvertError);
  EXPECT_THROW(parser.Evaluate("IF(nobody, 1, 2)"), EConvertError);  // Null has no number
}

TEST_F(ParserTest, DateAndTimeFunctions) {
  EXPECT_EQ(eval("STRTODATE('2024-03-05')"), "DateTime: 2024-03-05");
  EXPECT_EQ(parser.Evaluate("STRTODATE('2024-03-05')").number(), 45356);
  // A time is a fraction of one day: 18 / 24 = 0.75.
  EXPECT_EQ(parser.Evaluate("StrToTime('18:00')").number(), 0.75);
  // Adding a date and a time keeps the DateTime kind and joins both parts in the shown text.
  EXPECT_EQ(eval("STRTODATE('2024-03-05') + STRTOTIME('13:45:10')"),
            "DateTime: 2024-03-05 13:45:10");
  EXPECT_EQ(eval("STRTODATE('2024-03-05') > STRTODATE('2024-03-04')"), "Integer: 1");
  // February has no 30th, so the date is rejected rather than rolled over.
  EXPECT_THROW(parser.Evaluate("STRTODATE('2024-02-30')"), EConvertError);
  EXPECT_THROW(parser.Evaluate("STRTOTIME('noon')"), EConvertError);
}

TEST_F(ParserTest, OtherFunctionsGetTheirArgumentTexts) {
  EXPECT_EQ(eval("sum([Price], MasterData1) + 'x'"), "Text: fnx");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "SUM");
  EXPECT_EQ(calls[0].p1, "[Price]");
  // Parameters are the raw texts between commas, leading space kept, so the second is "
  // MasterData1"; a missing third is empty text.
  EXPECT_EQ(calls[0].p2, " MasterData1");
  EXPECT_EQ(calls[0].p3, "");
  EXPECT_TRUE(names.empty());  // the callee evaluates parameters, not the parser

  calls.clear();
  // Commas inside parentheses and inside quotes do not split, and a ')' inside quotes does not
  // close the call.
  eval("F(a, (b, c), 'd,e)', g)");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].p1, "a");
  EXPECT_EQ(calls[0].p2, " (b, c)");
  EXPECT_EQ(calls[0].p3, " 'd,e)'");

  calls.clear();
  // An indexed name goes to the function callback as GETARRAY, with the name as the first
  // parameter and the index text as the second.
  eval("Arr[i + 1]");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "GETARRAY");
  EXPECT_EQ(calls[0].p1, "Arr");
  EXPECT_EQ(calls[0].p2, " i + 1");

  TfrParser bare;  // no callbacks set: unknown names and functions give Null
  EXPECT_EQ(shown(bare.Evaluate("x + F(1)")), "Null:");
}

TEST_F(ParserTest, EvaluationIsReentrant) {
  // The callback calls Evaluate on the same parser while an evaluation is under way, and the outer
  // evaluation must come through intact.
  parser.setValueCallback([this](const std::string& name, Value& value) {
    if (name == "INNER") value = parser.Evaluate("2 * 3");
    if (name == "OUTER") value = parser.Evaluate("INNER + 1");
  });
  // OUTER is INNER + 1 = 2 * 3 + 1 = 7, so 10 - 7 * 2 = -4.
  EXPECT_EQ(eval("10 - OUTER * 2"), "Float: -4");
  // OUTER = 7 holds, and INNER - 4 is 6 - 4 = 2, so COPY takes the second character, "b".
  EXPECT_EQ(eval("IF(OUTER = 7, COPY('abc', INNER - 4, 1), 'x')"), "Text: b");
}

TEST_F(ParserTest, MalformedInputFails) {
  struct Case {
    const char* expression;
    bool parserError;  // otherwise a conversion error
  };
  // Structural faults are parser errors; faults in turning text into a number are conversion
  // errors. 1e400 is beyond the range of a double, and mod works on integers, as its truncation
  // elsewhere shows, while 1e20 is beyond even the 64-bit integer range.
  const Case cases[] = {
      {"f(1", true}, {"(", true},      {"1 +", true},       {"* 2", true},
      {"-", true},   {"NOT", true},    {"a * AND b", true}, {"'abc' * 2", false},
      {"1x", false}, {"1.2.3", false}, {"1e400", false},    {"2 mod 1e20", false},
  };
  values = {{"A", Value(1)}, {"B", Value(1)}};
  // Any exception of another type propagates out of the loop and fails the test.
  for (const Case& c : cases) {
    try {
      parser.Evaluate(c.expression);
      ADD_FAILURE() << c.expression << " gave a value";
    } catch (const EParserError&) {
      EXPECT_TRUE(c.parserError) << c.expression;
    } catch (const EConvertError&) {
      EXPECT_FALSE(c.parserError) << c.expression;
    }
  }
  try {
    // ToPostfix already rejects the unclosed call before any evaluation; the test also pins the
    // error's message text to empty.
    TfrParser::ToPostfix("x + f(1, (2)");
    FAIL();
  } catch (const EParserError& e) {
    EXPECT_STREQ(e.what(), "");
  }
}

TEST_F(ParserTest, StackAndNestingLimits) {
  // Right-nested sums keep every operand on the stack until the end.
  const auto nested = [](int operands) {
    std::string text;
    for (int i = 1; i < operands; ++i) text += "1 + (";
    text += "1";
    text.append(static_cast<std::size_t>(operands - 1), ')');
    return text;
  };
  // 32 operands fit on the evaluation stack; the 33rd throws.
  EXPECT_EQ(eval(nested(32)), "Float: 32");
  EXPECT_THROW(parser.Evaluate(nested(33)), EParserError);

  std::string ifs = "1";
  // Each step wraps the text in one more IF, 100 levels deep, which exceeds the allowed nesting.
  for (int i = 0; i < 100; ++i) ifs = "IF(1, " + ifs + ", 0)";
  EXPECT_THROW(parser.Evaluate(ifs), EParserError);

  // A name defined through itself ends in an error, not in a machine stack overflow.
  parser.setValueCallback(
      [this](const std::string&, Value& value) { value = parser.Evaluate("X"); });
  EXPECT_THROW(parser.Evaluate("X"), EParserError);
  // After the throw the parser still evaluates plain expressions, so the failed nesting left no
  // count behind.
  EXPECT_EQ(eval("1 + 1"), "Float: 2");  // the nesting count came back down
}

TEST_F(ParserTest, DecimalSeparatorSetting) {
  valueLocale().decimalSeparator = ',';
  // The separator also shapes the output: 2.5 is shown as "2,5".
  EXPECT_EQ(eval("1.5 + 1"), "Float: 2,5");
  // Input keeps accepting both '.' and ',' as separators.
  EXPECT_EQ(eval("1,5 = 1.5"), "Integer: 1");
  EXPECT_EQ(eval("'2,5' * 2"), "Float: 5");
  // The arguments become "0", "5" and " 1" and the fourth is dropped; 0 is false, so the third, 1,
  // is the result.
  EXPECT_EQ(eval("IF(0,5, 1, 2)"), "Float: 1");  // the comma splits the arguments first
  // The integer part of 1.5 is 1, which is true, so the second argument wins.
  EXPECT_EQ(eval("IF(0.5 + 1, 1, 2)"), "Float: 1");
}

TEST(LexicalHelpers, ReadIdentifier) {
  struct Case {
    const char* text;
    std::size_t pos;
    const char* identifier;
    std::size_t end;
  };
  // Leading spaces are skipped and pos stops on the character that ended the name, so "  abc+1"
  // gives abc and 5. Punctuation such as . , # % : ; ] and a tab stays in the identifier, while a
  // space, '[' or '(' ends it; a lone "\r" gives no name but is stepped over.
  const Case cases[] = {
      {"  abc+1", 0, "abc", 5},
      {"a.b,c#%:;]\tx y", 0, "a.b,c#%:;]\tx", 12},
      {"Q.\"a b+c\" x", 0, "Q.\"a b+c\"", 9},
      {"Q.\"open", 0, "Q.\"open", 7},
      {"name[1]", 0, "name", 4},
      {"x(", 0, "x", 1},
      {"\r", 0, "", 1},
      {"", 0, "", 0},
  };
  for (const Case& c : cases) {
    std::size_t pos = c.pos;
    EXPECT_EQ(TfrParser::ReadIdentifier(c.text, pos), c.identifier) << c.text;
    EXPECT_EQ(pos, c.end) << c.text;
  }
}

TEST(LexicalHelpers, ReadStringLiteralAndBracketed) {
  std::size_t pos = 0;
  // The doubled quote stays doubled and the enclosing quotes are kept; pos lands just after the
  // closing quote.
  EXPECT_EQ(TfrParser::ReadStringLiteral("'a''b' c", pos), "'a''b'");
  EXPECT_EQ(pos, 6u);
  pos = 0;
  // An unclosed literal runs to the end of the text.
  EXPECT_EQ(TfrParser::ReadStringLiteral("'abc", pos), "'abc");
  EXPECT_EQ(pos, 4u);

  struct Case {
    const char* text;
    const char* inner;
    std::size_t end;
  };
  // Inner brackets are counted, and a ']' inside single or double quotes does not close; pos ends
  // on the closing bracket, not after it.
  const Case cases[] = {
      {"[a[b]c] x", "a[b]c", 6},
      {"[a\"]\"b]", "a\"]\"b", 6},
      {"[a']'b]", "a']'b", 6},
      {"[a\"'\"]'", "a\"'\"", 5},  // a single quote inside double quotes does not count
      {"[abc", "ab", 3},           // unclosed: all but the last character
      {"[", "", 0},
  };
  for (const Case& c : cases) {
    pos = 0;
    EXPECT_EQ(TfrParser::ReadBracketed(c.text, pos), c.inner) << c.text;
    EXPECT_EQ(pos, c.end) << c.text;
  }
}

TEST(LexicalHelpers, SplitArguments) {
  struct Case {
    const char* text;
    std::array<std::string, 3> args;
    std::size_t end;
  };
  // pos ends just after the closing parenthesis, 18 in the first case where 'x' follows. Only
  // three parameters are returned: in "(a,b,c,d)" the fourth is dropped.
  const Case cases[] = {
      {"(a, (b, c), 'd,e')x", {"a", " (b, c)", " 'd,e'"}, 18},
      {"()", {"", "", ""}, 2},
      {"(1)", {"1", "", ""}, 3},
      {"(a,b,c,d)", {"a", "b", "c"}, 9},
      {"(a,b,c,d,e)", {"a", "e", "c"}, 11},  // a fifth argument lands on the second
      {"(')')", {"')'", "", ""}, 5},
  };
  for (const Case& c : cases) {
    std::size_t pos = 0;
    EXPECT_EQ(TfrParser::SplitArguments(c.text, pos), c.args) << c.text;
    EXPECT_EQ(pos, c.end) << c.text;
  }
  // An unclosed parenthesis throws, including one whose only ')' is inside quotes.
  for (const char* bad : {"(", "(a, (b)", "(')'"}) {
    std::size_t pos = 0;
    EXPECT_THROW(TfrParser::SplitArguments(bad, pos), EParserError) << bad;
  }
}

}  // namespace
}  // namespace kelpo::report
