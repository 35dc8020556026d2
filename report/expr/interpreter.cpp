/*
 * Compiles a Pascal-like script (BEGIN/END, IF, WHILE, REPEAT, FOR, GOTO to numeric labels,
 * assignments and calls) into a list of lines, then runs, lists or describes those lines. Compiler
 * is a recursive-descent parser over one buffer of '\r'-joined lines. It checks expression syntax,
 * cuts comments out of the buffer as it meets them, and emits one line per step. A line's first
 * byte marks a conditional jump, a jump or a call; any other line is an assignment "name
 * expression". Jumps carry a two-byte line index that is patched once the target is known, and
 * expressions are stored in TfrParser's postfix form. RunScript walks the lines with a program
 * counter, evaluating through parser_, whose callbacks lead to ReadValue and CallFunction.
 */
#include "report/expr/interpreter.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "report/expr/names.h"

namespace kelpo::report {

namespace {

using namespace script_line;

// Every byte up to 32 counts, so the '\r' line separators and all control bytes separate tokens.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Letters of identifiers; the characters of Chinese names count as letters.
bool isLetter(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0 || static_cast<unsigned char>(c) >= 0x80;
}
bool isIdentChar(char c) { return isLetter(c) || isDigit(c) || c == '_' || c == '.'; }

std::string blankControls(std::string_view text);
std::size_t expressionStart(std::string_view line);

// Little-endian: target 300 gives bytes 0x2C, 0x01, and JumpTarget reads them back. Bits above 16
// are dropped; addLine keeps line counts within that range.
std::string jumpBytes(std::size_t target) {
  std::string b(2, '\0');
  b[0] = static_cast<char>(target & 0xFF);
  b[1] = static_cast<char>((target >> 8) & 0xFF);
  return b;
}

// pos is a position in the working buffer after comment cuts; writtenPos converts it back to the
// text as written.
struct CompileError {
  std::size_t pos;
  std::string message;
};

// One compilation: the work buffer, the position, the comments cut so far and the labels.
class Compiler {
 public:
  // out_ is a reference, so lines are appended straight into the caller's target.
  Compiler(std::string buffer, TfrStrings& out) : buf_(std::move(buffer)), out_(out) {}

  // Reads a single statement; text after it is not examined. Labels are resolved only after the
  // whole statement, so a GOTO may jump forward.
  void compile() {
    if (buf_.empty()) return;
    statement();
    resolveLabels();
  }

  // After an error: keeps the lines of the statements that were complete, so that what is kept
  // runs as written. The lines of a control statement still open (an IF without its THEN part,
  // a loop without its end) are dropped with everything after them: their jumps were never
  // filled in. Jumps to labels not reached end the script.
  void keepCompleteLines() {
    // open_.front() is the outermost unfinished control statement, because the entries form a
    // stack in nesting order.
    const std::size_t keep = open_.empty() ? out_.size() : open_.front();
    out_.resize(keep);
    for (const Goto& g : gotos_) {
      if (g.line >= keep) continue;
      // Before resolution a GOTO line holds its label digits after the kind byte; adding ':'
      // matches the names in labels_. A missing label, or one past the kept lines, becomes a jump
      // to `keep`, the end, which stops RunScript.
      const std::string label = out_[g.line].substr(1) + ":";
      std::size_t target = keep;
      for (const auto& [name, line] : labels_)
        if (name == label) target = std::min(line, keep);
      out_[g.line] = jumpLine(kJump, target);
    }
  }

  // The position in the text as written of a position in the buffer.
  std::size_t writtenPos(std::size_t pos) const {
    // Each cut before the position adds back its length. Example: "a{x}b" loses "{x}" at 1 (length
    // 3), so buffer position 1 ('b') maps to 4.
    for (const auto& [at, length] : cuts_)
      if (at <= pos) pos += length;
    return pos;
  }

 private:
  // A word up to the next blank, so ";B:=2" is one token; start and end are buffer positions, end
  // just past the last character.
  struct Token {
    std::string text;  // upper-cased; a single space at the end of the text
    std::size_t start = 0, end = 0;
  };
  // line is the jump line holding the label digits; pos is where the digits stand in the buffer,
  // for the error report.
  struct Goto {
    std::size_t line, pos;
  };
  // A control statement being compiled, recorded by its first line until it compiles
  // completely; an error unwinding through it leaves it recorded as open.
  class OpenStatement {
   public:
    // Remembers how many exceptions were in flight, so the destructor can tell a normal exit from
    // unwinding by a CompileError.
    explicit OpenStatement(Compiler& c) : c_(c), unwinding_(std::uncaught_exceptions()) {
      c_.open_.push_back(c_.out_.size());
    }
    ~OpenStatement() {
      if (std::uncaught_exceptions() == unwinding_) c_.open_.pop_back();
    }
    OpenStatement(const OpenStatement&) = delete;
    OpenStatement& operator=(const OpenStatement&) = delete;

   private:
    Compiler& c_;
    int unwinding_;
  };

  [[noreturn]] void fail(std::size_t pos, std::string message) {
    throw CompileError{pos, std::move(message)};
  }

  // Past the end it yields '\0', so lookahead never reads out of range and matches no character
  // test.
  char at(std::size_t p) const { return p < buf_.size() ? buf_[p] : '\0'; }

  // At `p` a comment starts (outside a quoted token): cut it out and say so.
  bool cutComment(std::size_t p) {
    // A '{' comment without '}' runs to the end of the buffer.
    if (at(p) == '{') {
      const std::size_t close = engineFind(buf_, '}', p);
      const std::size_t end = close == std::string::npos ? buf_.size() : close + 1;
      cut(p, end - p);
      return true;
    }
    if (at(p) == '/' && at(p + 1) == '/') {
      // The '\r' is left in place so the line end still separates tokens.
      const std::size_t cr = buf_.find('\r', p);
      const std::size_t end = cr == std::string::npos ? buf_.size() : cr;
      cut(p, end - p);
      return true;
    }
    return false;
  }
  void cut(std::size_t p, std::size_t length) {
    // The erase shifts all later positions; cuts_ records the cut so error positions can be mapped
    // back.
    buf_.erase(p, length);
    cuts_.emplace_back(p, length);
  }

  // Skips blanks and comments from `p`.
  std::size_t skip(std::size_t p) {
    for (;;) {
      while (p < buf_.size() && isBlank(buf_[p])) ++p;
      // After a cut, p holds the text that followed the comment, so blanks and comments are
      // checked again there.
      if (!cutComment(p)) return p;
    }
  }

  Token token(std::size_t p) {
    Token t;
    p = skip(p);
    t.start = p;
    if (p >= buf_.size()) {
      t.text = " ";
      t.end = p;
      return t;
    }
    // In a token that starts with a quote, '{' and "//" are text, not comments.
    const bool quoted = buf_[p] == '\'';
    while (p < buf_.size() && !isBlank(buf_[p])) {
      // A comment inside a word is removed without ending it: "a{x}b" reads as "AB". `continue`
      // re-examines the same p.
      if (!quoted && cutComment(p)) continue;
      // Steps a whole character so multibyte characters are never split.
      p += engineCharSize(buf_, p);
    }
    t.end = p;
    t.text = upperName(std::string_view(buf_).substr(t.start, p - t.start));
    return t;
  }
  Token token() { return token(cur_); }

  // Stores a line with its expression in postfix form. An expression the evaluator cannot
  // convert is a syntax error here, like any other: reported at its end, never thrown past the
  // compiler.
  std::size_t addLine(std::string line) {
    // Jump targets are two bytes, so line indices and the end position must stay within 65535.
    if (out_.size() >= 65535) fail(cur_, "Script too long");
    // Jump lines carry no expression to convert.
    if (!line.empty() && line[0] != kJump) {
      const std::size_t start = expressionStart(line);
      try {
        line = line.substr(0, start) +
               TfrParser::ToPostfix(blankControls(std::string_view(line).substr(start)));
      } catch (const EParserError& e) {
        // Reported at cur_, the end of the expression just read; an empty message gets the default
        // text.
        fail(cur_, *e.what() ? e.what() : "Need \")\" here");
      }
    }
    out_.push_back(std::move(line));
    return out_.size() - 1;
  }
  // Overwrites the two target bytes after the kind byte; jumpLine wrote 0 there as a placeholder.
  void patch(std::size_t line, std::size_t target) { out_[line].replace(1, 2, jumpBytes(target)); }

  // --- expressions (checked for syntax; the text between the positions is stored) ---

  // Skips to the expression, checks it, and returns its text.
  std::string expressionText() {
    cur_ = skip(cur_);
    const std::size_t start = cur_;
    expression();
    // Comments inside the expression were already cut, so the stored text has none; addLine
    // converts it to postfix.
    return buf_.substr(start, cur_ - start);
  }

  // `word` must be upper case. What follows the word is not checked here; only the NOT case tests
  // for an identifier character.
  bool wordAhead(std::size_t p, std::string_view word) {
    for (std::size_t i = 0; i < word.size(); ++i)
      if (std::toupper(static_cast<unsigned char>(at(p + i))) != word[i]) return false;
    return true;
  }

  // At most one comparison: for "a<b<c" the check stops after "a<b" and leaves "<c" to the caller.
  void expression() {
    simpleExpression();
    const std::size_t p = skip(cur_);
    const char c = at(p), n = at(p + 1);
    std::size_t length = 0;
    // Two-character operators are tested first so ">=" is not read as '>' followed by '='.
    if ((c == '>' && n == '=') || (c == '<' && (n == '=' || n == '>')))
      length = 2;
    else if (c == '<' || c == '=' || c == '>')
      length = 1;
    if (length == 0) return;
    cur_ = p + length;
    simpleExpression();
  }

  // Three levels, loosest first: comparison, then + - OR, then * / AND MOD.
  void simpleExpression() {
    term();
    for (;;) {
      const std::size_t p = skip(cur_);
      if (at(p) == '+' || at(p) == '-') {
        cur_ = p + 1;
      } else if (wordAhead(p, "OR")) {
        cur_ = p + 2;
      } else {
        return;
      }
      term();
    }
  }

  void term() {
    factor();
    for (;;) {
      const std::size_t p = skip(cur_);
      if (at(p) == '*' || at(p) == '/') {
        cur_ = p + 1;
      } else if (wordAhead(p, "AND") || wordAhead(p, "MOD")) {
        cur_ = p + 3;
      } else {
        return;
      }
      factor();
    }
  }

  // Only checks syntax; a factor matching no case consumes nothing and raises no error, leaving
  // the caller to fail on what follows.
  void factor() {
    std::size_t p = skip(cur_);
    const char c = at(p);
    if (c == '(') {
      cur_ = p + 1;
      expression();
      p = skip(cur_);
      if (at(p) != ')') fail(p, "Need \")\" here");
      cur_ = p + 1;
    } else if (c == '[') {
      std::size_t end = p;
      // Fails unless the reader stops on a ']' past the opening bracket.
      TfrParser::ReadBracketed(buf_, end);
      if (at(end) != ']' || end == p) fail(p, "Need \"]\" here");
      cur_ = end + 1;
    } else if (c == '+' || c == '-') {
      // A sign or NOT takes a whole expression here; this affects only the syntax check, since the
      // stored text is converted separately by ToPostfix.
      cur_ = p + 1;
      expression();
    } else if (wordAhead(p, "NOT") && !isIdentChar(at(p + 3))) {
      cur_ = p + 3;
      expression();
    } else if (c == '\'') {
      std::size_t end = p;
      TfrParser::ReadStringLiteral(buf_, end);
      // A literal that runs to the end of the script would take the line ends into the stored
      // text, where the evaluator reads them as operators.
      if (end < p + 2 || buf_[end - 1] != '\'') fail(p, "Need \"'\" here");
      // end is past the closing quote.
      cur_ = end;
    } else if (isDigit(c)) {
      while (isDigit(at(p))) ++p;
      if (at(p) == '.') {
        ++p;
        while (isDigit(at(p))) ++p;
      }
      cur_ = p;
    } else if (isLetter(c)) {
      cur_ = p;
      const std::size_t nameEnd = identifierEnd(p);
      // A '(' directly after the name makes a call; a blank in between makes it a variable.
      if (at(nameEnd) == '(') {
        cur_ = nameEnd;
        functionArguments();
      } else {
        variable();
      }
    }
  }

  // Digits, '_' and '.' continue a name, so "t.x1" is one identifier.
  std::size_t identifierEnd(std::size_t p) const {
    while (p < buf_.size() && isIdentChar(buf_[p])) p += engineCharSize(buf_, p);
    return p;
  }

  // `cur_` on the '(' of a call.
  void functionArguments() {
    ++cur_;
    std::size_t p = skip(cur_);
    if (at(p) == ')') {
      cur_ = p + 1;
      return;
    }
    for (;;) {
      expression();
      p = skip(cur_);
      if (at(p) == ')') {
        cur_ = p + 1;
        return;
      }
      if (at(p) != ',') fail(p, "Need \",\" or \")\" here");
      cur_ = p + 1;
    }
  }

  // `cur_` on the first letter: the name and an optional [index] directly after it.
  void variable() {
    // The '[' must follow the name directly: "a [1]" is the variable "a" alone.
    cur_ = identifierEnd(cur_);
    if (at(cur_) != '[') return;
    ++cur_;
    expression();
    // The ']' must follow the index expression with no blank before it.
    if (at(cur_) != ']') fail(skip(cur_), "Need \"]\" here");
    ++cur_;
  }

  // --- statements ---

  void expect(const Token& t, std::string_view word, const char* message) {
    // Compares the whole blank-delimited token, so "thenx:=1" reads as "THENX" and fails.
    if (t.text != word) fail(t.start, message);
    cur_ = t.end;
  }

  void statement() {
    Token t = token();
    if (t.text == "BEGIN") {
      cur_ = t.end;
      for (;;) {
        statement();
        t = token();
        // Tokens run to the next blank, so ";b:=2" starts with ';'; only the ';' is consumed.
        if (!t.text.empty() && t.text[0] == ';') {
          cur_ = t.start + 1;
        } else if (t.text == "END" || t.text == "END;") {
          // Moving three characters leaves the ';' of "END;" for the enclosing loop to read.
          cur_ = t.start + 3;
          return;
        } else {
          fail(t.start, "Need \";\" or \"end\" here");
        }
      }
    }
    if (t.text == "IF") {
      const OpenStatement open(*this);
      cur_ = t.end;
      // "if a then b:=1 else b:=2" compiles to 0: jz 3 a, 1: b 1, 2: jmp 4, 3: b 2.
      const std::size_t condition = addLine(jumpLine(kJumpIfZero, 0) + expressionText());
      expect(token(), "THEN", "Need \"then\" here");
      statement();
      t = token();
      if (t.text == "ELSE") {
        cur_ = t.end;
        const std::size_t jump = addLine(jumpLine(kJump, 0));
        patch(condition, out_.size());
        statement();
        patch(jump, out_.size());
      } else {
        patch(condition, out_.size());
      }
      return;
    }
    if (t.text == "REPEAT") {
      const OpenStatement open(*this);
      cur_ = t.end;
      // The body's first line is the target: a zero UNTIL condition loops back, a nonzero one
      // falls through.
      const std::size_t first = out_.size();
      for (;;) {
        statement();
        t = token();
        if (!t.text.empty() && t.text[0] == ';') {
          cur_ = t.start + 1;
        } else if (t.text == "UNTIL") {
          cur_ = t.end;
          addLine(jumpLine(kJumpIfZero, first) + expressionText());
          return;
        } else {
          fail(t.start, "Need \";\" or \"until\" here");
        }
      }
    }
    if (t.text == "WHILE") {
      const OpenStatement open(*this);
      cur_ = t.end;
      // Layout: jz past the loop, the body, then a jmp back to the condition.
      const std::size_t condition = addLine(jumpLine(kJumpIfZero, 0) + expressionText());
      expect(token(), "DO", "Need \"do\" here");
      statement();
      addLine(jumpLine(kJump, condition));
      patch(condition, out_.size());
      return;
    }
    if (t.text == "FOR") {
      const OpenStatement open(*this);
      cur_ = skip(t.end);
      const std::size_t nameStart = cur_;
      if (isLetter(at(cur_))) variable();
      const std::string name = buf_.substr(nameStart, cur_ - nameStart);
      t = token();
      if (t.text.rfind(":=", 0) != 0) fail(t.start, "Need \":=\" here");
      cur_ = t.start + 2;
      // "for i:=1 to 3 do x:=x+i" compiles to 0: i 1, 1: jz 5 i<=3, 2: x x+i, 3: i i+1, 4: jmp 1.
      // The limit sits in the condition line, so it is evaluated on every pass.
      addLine(name + ' ' + expressionText());
      expect(token(), "TO", "Need \"to\" here");
      const std::size_t condition =
          addLine(jumpLine(kJumpIfZero, 0) + name + "<=" + expressionText());
      expect(token(), "DO", "Need \"do\" here");
      statement();
      addLine(name + ' ' + name + "+1");
      addLine(jumpLine(kJump, condition));
      patch(condition, out_.size());
      return;
    }
    if (t.text == "GOTO") {
      std::size_t p = skip(t.end);
      const std::size_t start = p;
      while (isDigit(at(p))) ++p;
      const std::string label = buf_.substr(start, p - start);
      // The line is added before the empty-label check, so after that error keepCompleteLines
      // still finds it.
      gotos_.push_back({addLine(std::string(1, kJump) + label), start});
      if (label.empty()) fail(start, "\"goto\" label must be a number");
      cur_ = p;
      return;
    }
    if (isDigit(at(t.start))) {
      std::size_t p = t.start;
      while (isDigit(at(p))) ++p;
      // Digits followed by ':' but not ':=' make a label.
      if (at(p) == ':' && at(p + 1) != '=') {
        const std::string label = buf_.substr(t.start, p - t.start + 1);
        if (label.size() - 1 > TfrInterpretator::kMaxLabelLength)
          fail(t.start, "Label name too long");
        bool known = false;
        // A repeated label keeps its first definition; later ones add nothing.
        for (const auto& l : labels_) known = known || l.first == label;
        if (!known) {
          if (labels_.size() >= TfrInterpretator::kMaxLabels) fail(t.start, "Too many labels");
          // The label points at the next line to be emitted, the first line of the labeled
          // statement.
          labels_.emplace_back(label, out_.size());
        }
        cur_ = p + 1;
        statement();
        return;
      }
    }
    // An empty statement before a closing word: nothing is emitted and the token is left for the
    // caller.
    if (t.text == "END" || t.text == "END;" || t.text == "UNTIL") return;
    if (isLetter(at(t.start)) && at(identifierEnd(t.start)) != '(') {
      cur_ = t.start;
      variable();
      const std::string name = buf_.substr(t.start, cur_ - t.start);
      const Token next = token();
      if (next.text.rfind(":=", 0) == 0) {
        cur_ = next.start + 2;
        const std::string value = expressionText();
        // An indexed target becomes a call: "a[i+1] := 5" stores SETARRAY(a, i+1, 5) behind kCall.
        const std::size_t open = engineFind(name, '[');
        if (open == std::string::npos) {
          addLine(name + ' ' + value);
        } else {
          const std::string index = name.substr(open + 1, name.size() - open - 2);
          addLine(std::string(1, kCall) + "SETARRAY(" + name.substr(0, open) + ", " + index + ", " +
                  value + ")");
        }
        return;
      }
      // A bare name before a statement end, or before the end of the text (token " "), is a call
      // with argument 0.
      if (next.text == ";" || next.text == "END" || next.text == "END;" || next.text == "ELSE" ||
          next.text == "UNTIL" || next.text == " ") {
        addLine(std::string(1, kCall) + name + "(0)");
        return;
      }
      fail(next.start, "Need \":=\" here");
    }
    // If nothing could be read, no line is added and cur_ stays put, so an enclosing BEGIN or
    // REPEAT reports what follows.
    const std::string text = expressionText();
    if (!text.empty()) addLine(std::string(1, kCall) + text);
  }

  static std::string jumpLine(char kind, std::size_t target) {
    return std::string(1, kind) + jumpBytes(target);
  }

  // Jumps hold their label's digits until the labels are known.
  void resolveLabels() {
    // The first undefined label throws; jump lines before it have already been rewritten.
    for (const Goto& g : gotos_) {
      const std::string label = out_[g.line].substr(1) + ":";
      bool found = false;
      for (const auto& [name, line] : labels_) {
        if (name != label) continue;
        out_[g.line] = jumpLine(kJump, line);
        found = true;
        break;
      }
      if (!found) fail(g.pos, "Label \"" + label.substr(0, label.size() - 1) + "\" is not defined");
    }
  }

  // The source with comments cut as they are met; all positions below refer to it.
  std::string buf_;
  // Position of the next unread character.
  std::size_t cur_ = 0;
  TfrStrings& out_;
  // (position, length) of each cut, in the order made.
  std::vector<std::pair<std::size_t, std::size_t>> cuts_;
  // Label digits with their ':', and the index of the line they mark.
  std::vector<std::pair<std::string, std::size_t>> labels_;
  std::vector<Goto> gotos_;
  std::vector<std::size_t> open_;  // first lines of the control statements being compiled
};

// Control characters between tokens are blanks to the compiler; a stored expression gets them
// as spaces, because the evaluator reads the low bytes as its operators. Inside quotes they are
// text and stay.
std::string blankControls(std::string_view text) {
  // Line separators inside a multi-line expression become spaces here. A quote of one kind inside
  // the other kind does not toggle either state.
  std::string out(text);
  bool single = false, dbl = false;
  for (std::size_t p = 0; p < out.size(); p += engineCharSize(out, p)) {
    const char c = out[p];
    if (c == '\'' && !dbl)
      single = !single;
    else if (c == '"' && !single)
      dbl = !dbl;
    else if (!single && !dbl && static_cast<unsigned char>(c) < 32)
      out[p] = ' ';
  }
  return out;
}

// The expression part of a compiled line, and where it starts.
std::size_t expressionStart(std::string_view line) {
  // For an assignment "X A+1" this returns 2: past the name and exactly one blank.
  if (line.empty()) return 0;
  // After the kind byte and the two target bytes.
  if (line[0] == kJumpIfZero) return line.size() < 3 ? line.size() : 3;
  if (line[0] == kJump) return line.size();
  if (line[0] == kCall) return 1;
  std::size_t p = 0;
  while (p < line.size() && isBlank(line[p])) ++p;
  while (p < line.size() && !isBlank(line[p])) ++p;
  return p < line.size() ? p + 1 : p;
}

}  // namespace

// Routes the parser's variable reads and function calls to ReadValue and CallFunction of this
// object.
TfrInterpretator::TfrInterpretator() {
  parser_.setValueCallback(
      [this](const std::string& name, Value& value) { ReadValue(name, value); });
  parser_.setFunctionCallback([this](const std::string& name, const Value& p1, const Value& p2,
                                     const Value& p3,
                                     Value& result) { CallFunction(name, p1, p2, p3, result); });
}

// The base versions do nothing: a read leaves the value as the parser supplied it, and writes and
// calls are dropped.
void TfrInterpretator::ReadValue(const std::string&, Value&) {}
void TfrInterpretator::WriteValue(const std::string&, const Value&) {}
void TfrInterpretator::CallFunction(const std::string&, const Value&, const Value&, const Value&,
                                    Value&) {}

void TfrInterpretator::CompileScript(const TfrStrings& source, TfrStrings& target,
                                     TfrStrings& errors) {
  // The source may be the target itself: take the text before clearing anything.
  const TfrStrings lines = source;
  std::string buffer;
  for (std::string line : lines) {
    for (char& c : line)
      if (c == '\t') c = ' ';
    // Tabs become one space each, so buffer positions still match the columns of the lines as
    // written.
    buffer += line;
    buffer += '\r';
  }
  target.clear();
  errors.clear();
  auto report = [&](std::size_t written, const std::string& message) {
    // An error at the end of the text is reported on the last line end.
    std::size_t line = 0, column = std::min(written, buffer.empty() ? 0 : buffer.size() - 1);
    while (line + 1 < lines.size() && column >= lines[line].size() + 1) {
      column -= lines[line].size() + 1;
      ++line;
    }
    errors.push_back("Line " + std::to_string(line + 1) + "/" + std::to_string(column + 1) + ": " +
                     message);
  };
  // The limit counts the added '\r' bytes as well.
  if (buffer.size() > kMaxSource) {
    report(buffer.size(), "Script too long (more than " + std::to_string(kMaxSource) + " bytes)");
    return;
  }
  // The Compiler gets its own copy, so `buffer` keeps the uncut text that report counts in.
  Compiler compiler(buffer, target);
  try {
    compiler.compile();
  } catch (const CompileError& e) {
    report(compiler.writtenPos(e.pos), e.message);
    // Only the first error is reported; target keeps the lines that were complete.
    compiler.keepCompleteLines();
  }
}

std::size_t TfrInterpretator::JumpTarget(std::string_view line) {
  // Reads the two bytes written by jumpBytes; a shorter line yields 0.
  if (line.size() < 3) return 0;
  return static_cast<unsigned char>(line[1]) |
         (static_cast<std::size_t>(static_cast<unsigned char>(line[2])) << 8);
}

void TfrInterpretator::RunScript(const TfrStrings& compiled) {
  std::size_t i = 0, run = 0;
  while (i < compiled.size()) {
    // KeepRunning is consulted once every kLinesBetweenChecks executed lines; false stops the run.
    if (++run % kLinesBetweenChecks == 0 && !KeepRunning()) return;
    const std::string& line = compiled[i];
    const char kind = line.empty() ? '\0' : line[0];
    if (kind == kJumpIfZero) {
      const Value v = parser_.EvaluatePostfix(std::string_view(line).substr(expressionStart(line)));
      // A condition equal to zero takes the jump; anything else falls through.
      i = compareValues(v, Value(0)) == Ordering::Equal ? JumpTarget(line) : i + 1;
    } else if (kind == kJump) {
      // A target equal to the line count ends the loop, which is how jumps past the last statement
      // finish the script.
      i = JumpTarget(line);
    } else if (kind == kCall) {
      const std::string_view rest = std::string_view(line).substr(1);
      // A call line whose text, upper-cased, reads EXIT(0) stops the run; other calls are
      // evaluated for their effect.
      if (upperName(rest) == "EXIT(0)") return;
      parser_.EvaluatePostfix(rest);
      ++i;
    } else {
      // Assignment: the name runs to the first blank, and the value starts one character after it.
      std::size_t p = 0;
      while (p < line.size() && isBlank(line[p])) ++p;
      const std::size_t nameStart = p;
      while (p < line.size() && !isBlank(line[p])) ++p;
      const std::string name = line.substr(nameStart, p - nameStart);
      const std::size_t start = p < line.size() ? p + 1 : p;
      const Value v = parser_.EvaluatePostfix(std::string_view(line).substr(start));
      WriteValue(name, v);
      ++i;
    }
  }
}

void TfrInterpretator::CollectFunctionCalls(
    const TfrStrings& compiled, const std::function<void(const std::string&)>& collect) {
  // Passes the stored postfix expression of each non-empty line except plain jumps, including
  // conditions and assignment values.
  for (const std::string& line : compiled) {
    if (line.empty() || line[0] == kJump) continue;
    collect(line.substr(expressionStart(line)));
  }
}

std::string TfrInterpretator::Describe(std::string_view line) {
  // Renders a compiled line for display: "jz N expr", "jmp N", "call expr" or "set name expr".
  auto readable = [](std::string_view text) {
    static const char* const kNames[] = {"",   ">=",  "<=",   "<>",  "or",  "and", "int",  "frac",
                                         "#8", "neg", "plus", "str", "not", "mod", "round"};
    std::string out;
    for (char c : text) {
      const auto u = static_cast<unsigned char>(c);
      // Each byte from 1 to 14 is shown as its kNames entry in braces; other control bytes except
      // '\r' appear as their number.
      if (u >= 1 && u <= 14)
        out += std::string("{") + kNames[u] + "}";
      else if (u < 32 && c != '\r')
        out += "{#" + std::to_string(u) + "}";
      else
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  };
  if (line.empty()) return "set";
  switch (line[0]) {
    case kJumpIfZero:
      return "jz " + std::to_string(JumpTarget(line)) + " " +
             readable(line.substr(expressionStart(line)));
    case kJump:
      return "jmp " + std::to_string(JumpTarget(line));
    case kCall:
      return "call " + readable(line.substr(1));
    default: {
      const std::size_t start = expressionStart(line);
      std::string name(line.substr(0, start));
      while (!name.empty() && isBlank(name.back())) name.pop_back();
      return "set " + name + " " + readable(line.substr(start));
    }
  }
}

}  // namespace kelpo::report
