// The script interpreter: compiling scripts into instruction lines, its syntax errors with
// their positions, the limits of the compiler, and running compiled lines.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "report/expr/interpreter.h"
#include "report/expr/names.h"

namespace kelpo::report {
namespace {

// An interpreter whose names live in a map; INC and DEC work on it, and every other function
// call is recorded (its text as it reaches the dispatch).
class MapInterpreter : public TfrInterpretator {
 public:
  // Keys go through upperName, so names match in any case; ReadValue leaves the value untouched
  // for a name never written.
  std::map<std::string, Value> vars;  // upper-cased names
  std::vector<std::string> calls;

  void ReadValue(const std::string& name, Value& value) override {
    auto it = vars.find(upperName(name));
    if (it != vars.end()) value = it->second;
  }
  void WriteValue(const std::string& name, const Value& value) override {
    vars[upperName(name)] = value;
  }
  // A run that goes on for a hundred checks is taken as a hang and stopped.
  int checks = 0;
  // The run loop calls this between batches of lines; it returns false once the count reaches 100,
  // and tests read checks to see how many batches ran.
  bool KeepRunning() override { return ++checks < 100; }
  void CallFunction(const std::string& name, const Value& p1, const Value& p2, const Value& p3,
                    Value& result) override {
    // INC gets its argument as text, for example "Total", evaluates it through the parser, which
    // reads back via ReadValue, and writes the result plus one under that name.
    if (name == "INC") {
      WriteValue(p1.toText(), Value(parser().Evaluate(p1.toText()).toInteger() + 1));
      return;
    }
    // Parameters are joined with '|' so the exact text reaching the dispatch is visible, including
    // the blank each argument keeps after a comma, as in "SETARRAY(Arr| i| 5)".
    calls.push_back(name + "(" + p1.toText() + "|" + p2.toText() + "|" + p3.toText() + ")");
    result = Value(0);
  }

  // Compiles; fails the test on a compile error.
  TfrStrings compile(const TfrStrings& source) {
    TfrStrings compiled, errors;
    CompileScript(source, compiled, errors);
    // The streamed front() is only evaluated when the expectation fails, that is when errors is
    // not empty.
    EXPECT_TRUE(errors.empty()) << errors.front();
    return compiled;
  }
  std::string error(const TfrStrings& source) {
    TfrStrings compiled, errors;
    CompileScript(source, compiled, errors);
    return errors.empty() ? "" : errors.front();
  }
};

std::vector<std::string> described(const TfrStrings& compiled) {
  std::vector<std::string> out;
  // Describe turns each encoded line into readable form such as "set a 1" or "jz 5 i 3 {<=}".
  for (const std::string& line : compiled) out.push_back(TfrInterpretator::Describe(line));
  return out;
}

using Lines = std::vector<std::string>;

TEST(Interpreter, AssignmentInsideBeginEndIsOneLineAndRunsIntoWriteValue) {
  MapInterpreter in;
  const TfrStrings c = in.compile({"begin Memo1.Visible := False end"});
  EXPECT_EQ(described(c), Lines({"set Memo1.Visible False"}));
  in.RunScript(c);
  ASSERT_TRUE(in.vars.count("MEMO1.VISIBLE"));
  EXPECT_EQ(in.vars["MEMO1.VISIBLE"], Value(false));
}

TEST(Interpreter, OnlyTheFirstStatementIsCompiledWithoutBeginEnd) {
  MapInterpreter in;
  EXPECT_EQ(described(in.compile({"a := 1; b := 2"})), Lines({"set a 1"}));
}

TEST(Interpreter, ForLoopRunsItsBodyForEachValueAndLeavesTheVariableOnePast) {
  MapInterpreter in;
  in.vars["TOTAL"] = Value(10);
  const TfrStrings c = in.compile({"for i := 1 to 3 do Inc(Total)"});
  EXPECT_EQ(described(c),
            Lines({"set i 1", "jz 5 i 3 {<=}", "call Inc(Total)", "set i i 1 +", "jmp 1"}));
  in.RunScript(c);
  EXPECT_EQ(in.vars["TOTAL"].toInteger(), 13);
  EXPECT_EQ(in.vars["I"].toInteger(), 4);
}

TEST(Interpreter, IfThenElseEmitsConditionalJumpAssignmentJumpAssignment) {
  MapInterpreter in;
  const TfrStrings c = in.compile(
      {"if [Price] > 100 then Memo1.Font.Color := clRed else Memo1.Font.Color := clBlack"});
  // The conditional jump to 3 skips to the else assignment, and after the then assignment "jmp 4"
  // leaves past the end.
  EXPECT_EQ(described(c), Lines({"jz 3 [Price] 100 >", "set Memo1.Font.Color clRed", "jmp 4",
                                 "set Memo1.Font.Color clBlack"}));
  // Both the bracketed and the bare price names are set before each run, with 150 expected to pick
  // the then branch and 50 the else branch.
  for (auto [price, colour] : {std::pair{150, "red"}, std::pair{50, "black"}}) {
    in.vars["[PRICE]"] = Value(price);
    in.vars["PRICE"] = Value(price);
    in.vars["CLRED"] = Value("red");
    in.vars["CLBLACK"] = Value("black");
    in.RunScript(c);
    EXPECT_EQ(in.vars["MEMO1.FONT.COLOR"], Value(colour)) << price;
  }
}

TEST(Interpreter, ProcedureCallsWithoutArgumentsGetADummyOne) {
  MapInterpreter in;
  for (const char* script : {"begin NewPage end", "begin NewPage end;", "begin NewPage; end"}) {
    const TfrStrings c = in.compile({script});
    ASSERT_EQ(c.size(), 1u) << script;
    // Each of the three spellings compiles to a single call line with "(0)" appended, so the
    // dispatch later receives NEWPAGE with p1 "0" and empty p2 and p3.
    EXPECT_EQ(c[0], std::string(1, script_line::kCall) + "NewPage(0)") << script;
  }
  // The token after the call is ";MEMO1.VISIBLE", not a bare separator.
  EXPECT_EQ(in.error({"begin NewPage;Memo1.Visible := False end"}), "Line 1/14: Need \":=\" here");
  in.RunScript(in.compile({"begin NewPage end"}));
  EXPECT_EQ(in.calls, Lines({"NEWPAGE(0||)"}));
}

TEST(Interpreter, ExitStopsTheScript) {
  MapInterpreter in;
  // a stays 1 because exit ends the run before the second assignment.
  in.RunScript(in.compile({"begin", "  a := 1;", "  exit;", "  a := 2", "end"}));
  EXPECT_EQ(in.vars["A"].toInteger(), 1);
}

TEST(Interpreter, CommentsAreIgnoredAndErrorsAfterThemReportTheColumnAsWritten) {
  MapInterpreter in;
  const TfrStrings c = in.compile(
      {"begin { set it }", "  a := {one} 1 // the first", "  // nothing here", "  ;b:=2{two}end"});
  // Brace comments and text after // are dropped, leaving only the two assignments.
  EXPECT_EQ(described(c), Lines({"set a 1", "set b 2"}));
  // The missing "then" is at column 24 of line 2 as written, comments included.
  EXPECT_EQ(in.error({"begin", "  if a > {comment} 1 // x", "{c} {d} do b := 1 end"}),
            "Line 3/9: Need \"then\" here");
  EXPECT_EQ(in.error({"begin a := 1 {x} b := 2 end"}), "Line 1/18: Need \";\" or \"end\" here");
}

TEST(Interpreter, GotoALabelLoops) {
  MapInterpreter in;
  in.vars["A"] = Value(0);
  const TfrStrings c = in.compile({"begin 10: a := a + 1; if a < 5 then goto 10 end"});
  // "goto 10" becomes "jmp 0", the line the label stands on; starting from 0 the loop ends when a
  // reaches 5.
  EXPECT_EQ(described(c), Lines({"set a a 1 +", "jz 3 a 5 <", "jmp 0"}));
  in.RunScript(c);
  EXPECT_EQ(in.vars["A"].toInteger(), 5);
}

TEST(Interpreter, ArrayElementAssignmentBecomesASetArrayCall) {
  MapInterpreter in;
  const TfrStrings c = in.compile({"Arr[i] := 5"});
  // Assigning to an element compiles to a SETARRAY call with array, index and value as its three
  // parameters.
  EXPECT_EQ(c, TfrStrings({std::string(1, script_line::kCall) + "SETARRAY(Arr, i, 5)"}));
  in.RunScript(c);
  EXPECT_EQ(in.calls, Lines({"SETARRAY(Arr| i| 5)"}));
}

TEST(Interpreter, LoopsAndSyntaxErrors) {
  MapInterpreter in;
  in.vars["N"] = Value(0);
  // The while loop counts n up to 3, then the repeat loop counts it back down to 0.
  in.RunScript(in.compile({"while n < 3 do n := n + 1"}));
  EXPECT_EQ(in.vars["N"].toInteger(), 3);
  in.RunScript(in.compile({"repeat n := n - 1; until n = 0"}));
  EXPECT_EQ(in.vars["N"].toInteger(), 0);

  struct Case {
    TfrStrings source;
    std::string error;
  };
  // Errors read "Line row/column: message", with both numbers starting at 1.
  const Case cases[] = {
      {{"if a then b := 1 c"}, ""},  // text after the statement is ignored
      {{"begin a := 1 b := 2 end"}, "Line 1/14: Need \";\" or \"end\" here"},
      {{"if a b := 1"}, "Line 1/6: Need \"then\" here"},
      {{"repeat a := 1 b"}, "Line 1/15: Need \";\" or \"until\" here"},
      {{"while a b := 1"}, "Line 1/9: Need \"do\" here"},
      {{"for i := 1 downto 3 do a := 1"}, "Line 1/12: Need \"to\" here"},
      {{"for i = 1 to 3 do a := 1"}, "Line 1/7: Need \":=\" here"},
      {{"goto x"}, "Line 1/6: \"goto\" label must be a number"},
      {{"a = 1"}, "Line 1/3: Need \":=\" here"},
      {{"a := (1 + 2"}, "Line 1/12: Need \")\" here"},
      {{"a := [Price"}, "Line 1/6: Need \"]\" here"},
      {{"a := f(1; 2)"}, "Line 1/9: Need \",\" or \")\" here"},
      // The compiler reads a quote after OR as a string, the evaluator as part of a call's
      // name "OR'": what the evaluator cannot convert is reported, never thrown.
      {{"a := ''OR'('"}, "Line 1/13: Need \")\" here"},
      {{"begin", "  goto 20", "end"}, "Line 2/8: Label \"20\" is not defined"},
      {{"12345678901234567: a := 1"}, "Line 1/1: Label name too long"},
  };
  for (const Case& c : cases) {
    const std::string error = in.error(c.source);
    EXPECT_EQ(error, c.error) << c.source.front();
  }
}

// Each case is also run with A at 0: checks staying 0 shows every kept script ends before the
// first KeepRunning call, so no loop with unfilled jumps spins.
TEST(Interpreter, ACompileErrorKeepsTheCompleteStatementsBeforeIt) {
  // What is kept runs as written: the statements before the error, never a control statement
  // whose jumps were not filled in.
  struct Case {
    TfrStrings source;
    Lines kept;
    std::string error;
  };
  const Case cases[] = {
      {{"if FIELDISNULL('Q.\"price\"') then M.Visible = False"}, {}, "Line 1/44: Need \":=\" here"},
      {{"begin q := 1 + 2; b := (3 end"}, {"set q 1 2 +"}, "Line 1/27: Need \")\" here"},
      {{"begin a := 1; while a < 5 do begin a := a + 1; b = 2 end end"},
       {"set a 1"},
       "Line 1/50: Need \":=\" here"},
      {{"begin a := 1;", "if a = 1 then b := 2 else begin c := 3; d = 4 end;", "e := 5 end"},
       {"set a 1"},
       "Line 2/43: Need \":=\" here"},
      {{"begin 10: a := a + 1; if a < 3 then goto 10; for i := 1 to 2 do x y end"},
       {"set a a 1 +", "jz 3 a 3 <", "jmp 0"},
       "Line 1/67: Need \":=\" here"},
      {{"begin goto 20; a := 1; 20: b := 2 c"},
       {"jmp 2", "set a 1", "set b 2"},
       "Line 1/35: Need \";\" or \"end\" here"},
  };
  for (const Case& c : cases) {
    MapInterpreter in;
    TfrStrings compiled, errors;
    in.CompileScript(c.source, compiled, errors);
    EXPECT_EQ(described(compiled), c.kept) << c.source.front();
    EXPECT_EQ(errors.empty() ? "" : errors.front(), c.error) << c.source.front();
    in.vars["A"] = Value(0);
    in.RunScript(compiled);
    EXPECT_EQ(in.checks, 0) << c.source.front() << " did not finish";
  }
  // The statement kept before the error really runs: q gets 1 + 2 = 3.
  MapInterpreter in;
  TfrStrings compiled, errors;
  in.CompileScript({"begin q := 1 + 2; b := (3 end"}, compiled, errors);
  in.RunScript(compiled);
  EXPECT_EQ(in.vars["Q"].toInteger(), 3);
}

TEST(Interpreter, ControlCharactersAreBlanksBetweenTokensAndTextInsideLiterals) {
  struct Case {
    std::string source, error;
    Value a;
  };
  // Outside quotes a control byte separates tokens like a blank; inside quotes it stays in the
  // text. An unclosed quote after one is still reported.
  const Case cases[] = {
      {"a := \x01'x' + 'y'", "", Value("xy")},
      {"a := F(1,\x01'y')", "", Value("F(1| 'y'|)")},
      {"a := \x02(\x03'x'\x04)", "", Value("x")},
      {"a := 'x\x01y\x1F'", "", Value("x\x01y\x1F")},
      {"a := \x01'x", "Line 1/7: Need \"'\" here", Value(0)},
      {"a := F(\x01'x)", "Line 1/9: Need \"'\" here", Value(0)},
  };
  for (const Case& c : cases) {
    MapInterpreter in;
    in.vars["A"] = Value(0);
    TfrStrings compiled, errors;
    in.CompileScript({c.source}, compiled, errors);
    EXPECT_EQ(errors.empty() ? "" : errors.front(), c.error) << c.source;
    in.RunScript(compiled);
    // When a call was recorded, A takes its recorded text so the case can compare what reached the
    // dispatch.
    if (!in.calls.empty()) in.vars["A"] = Value(in.calls.front());
    EXPECT_EQ(in.vars["A"], c.a) << c.source;
  }
}

TEST(Interpreter, ALongRunningScriptAsksWhetherToGoOn) {
  MapInterpreter in;
  in.vars["A"] = Value(0);
  in.RunScript(in.compile({"while 1 do a := a + 1"}));
  EXPECT_EQ(in.checks, 100);
  // Three lines per round (test, assignment, jump back): it stopped at the hundredth check.
  EXPECT_EQ(in.vars["A"].toInteger(), 100 * TfrInterpretator::kLinesBetweenChecks / 3);
}

TEST(Interpreter, ScriptsPastTheCompilerLimitsAreRejected) {
  MapInterpreter in;
  // Exactly at the source limit compiles; one byte more is refused.
  const std::string fits = "a := 1" + std::string(TfrInterpretator::kMaxSource - 7, ' ');
  EXPECT_EQ(in.error({fits}), "");
  EXPECT_NE(in.error({fits + " "}).find(": Script too long"), std::string::npos);

  std::string many = "begin";
  // The loop writes kMaxLabels + 1 numbered labels, one past the limit.
  for (std::size_t i = 1; i <= TfrInterpretator::kMaxLabels + 1; ++i)
    many += " " + std::to_string(i) + ": a := 1;";
  EXPECT_NE(in.error({many + " end"}).find("Too many labels"), std::string::npos);
}

TEST(Interpreter, SourceListMayBeTheTargetAndEvaluationErrorsPropagate) {
  MapInterpreter in;
  TfrStrings lines{"begin", "a := 2 * 3", "end"};
  TfrStrings errors;
  // Source and target are the same list, so the compiled lines replace the source in place.
  in.CompileScript(lines, lines, errors);
  EXPECT_EQ(described(lines), Lines({"set a 2 3 *"}));
  in.vars["A"] = Value(0);
  in.vars["B"] = Value(0);
  // A failing line stops the rest of the script.
  const TfrStrings c = in.compile({"begin a := (1 + 'x') * 2; b := 1 end"});
  // The text added to a number throws out of RunScript, so the later assignment never runs and B
  // stays 0.
  EXPECT_ANY_THROW(in.RunScript(c));
  EXPECT_EQ(in.vars["B"], Value(0));
}

}  // namespace
}  // namespace kelpo::report
