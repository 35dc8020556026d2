/*
 * Turns infix expression text into a postfix string and evaluates postfix strings. ToPostfix is an
 * operator-stack conversion: operands are copied as text followed by a blank, operators become
 * single bytes (ASCII for arithmetic and comparison, codes from the postfix namespace for word and
 * prefix operators), and a function call is copied whole, its arguments still infix.
 * EvaluatePostfix walks that text with a fixed-capacity ValueStack, resolving operands through
 * evaluateOperand. Plain names go to valueCallback_ and unknown functions to functionCallback_.
 * Built-in functions evaluate their arguments recursively through Evaluate, and NestingGuard
 * bounds that recursion through the shared nesting_ counter.
 */
#include "report/expr/parser.h"

#include <cmath>
#include <new>

#include "platform/text.h"
#include "report/expr/names.h"

namespace kelpo::report {

// A function-local static, built on the first call; every caller shares this one parser, with its
// callbacks and nesting counter.
TfrParser& frParser() {
  static TfrParser parser;
  return parser;
}

namespace {

using namespace postfix;

// ASCII needs no table lookup; only multibyte characters go to the codec helper.
inline std::size_t charSize(std::string_view text, std::size_t pos) {
  return static_cast<unsigned char>(text[pos]) < 0x80 ? 1 : engineCharSize(text, pos);
}

// Bytes that end an identifier outside double quotes; ',', ';', ']' and the single quote are not
// among them.
inline bool isStop(char c) {
  switch (c) {
    case '\r':
    case ' ':
    case '(':
    case ')':
    case '*':
    case '+':
    case '-':
    case '/':
    case '<':
    case '=':
    case '>':
    case '[':
      return true;
    default:
      return false;
  }
}

// A token starting with a digit, '.' or ',' is read as a number, so ",5" is one half.
inline bool startsNumber(char c) { return (c >= '0' && c <= '9') || c == '.' || c == ','; }

// Smaller binds tighter; '(' is never moved by another operator.
int priority(char op) {
  // Equal priority pops the waiting operator, making binary operators left-associative: "a - b -
  // c" becomes "a b - c -". AND and OR bind as tightly as '*', so "a = 1 and b = 2" converts to "a
  // 1 b AND = 2 =", that is a = (1 AND b) = 2; comparisons inside AND or OR need parentheses.
  switch (op) {
    case kInt:
    case kFrac:
    case kRound:
    case kStr:
      return 0;
    case '*':
    case '/':
    case kMod:
    case kAnd:
    case kOr:
    case kNot:
      return 1;
    case '+':
    case '-':
    case kNegate:
    case kPlus:
      return 2;
    case '=':
    case kNotEqual:
    case '<':
    case '>':
    case kLessEqual:
    case kGreaterEqual:
      return 3;
    case ')':
      return 4;
    default:
      return 5;  // '('
  }
}

bool isPrefix(char op) {
  switch (op) {
    case kInt:
    case kFrac:
    case kRound:
    case kStr:
    case kNot:
    case kNegate:
    case kPlus:
      return true;
    default:
      return false;
  }
}

// The length check skips upper-casing for words that cannot be operators; the match ignores case.
char wordOperator(std::string_view word) {
  if (word.size() < 2 || word.size() > 5) return 0;
  const std::string upper = upperName(word);
  if (upper == "INT") return kInt;
  if (upper == "FRAC") return kFrac;
  if (upper == "ROUND") return kRound;
  if (upper == "OR") return kOr;
  if (upper == "AND") return kAnd;
  if (upper == "NOT") return kNot;
  if (upper == "STR") return kStr;
  if (upper == "MOD") return kMod;
  return 0;
}

// The operator stack of the conversion; its top is the string's last character.
void pushOperator(std::string& stack, std::string& out, char op) {
  // A prefix operator applies to the operand that follows it, so it never moves a waiting
  // operator to the output: that operator's right operand has not been read yet, and moving it
  // would leave it without one ("a * -b" reads as a * (-b)).
  if (!isPrefix(op)) {
    // Non-prefix operators never exceed priority 3, so the loop always stops at a '(' (priority
    // 5).
    const int p = priority(op);
    while (!stack.empty() && p >= priority(stack.back())) {
      out += stack.back();
      stack.pop_back();
    }
  }
  stack += op;
}

// Reads a string literal; `terminated` tells whether a closing quote was found.
std::string_view readLiteral(std::string_view text, std::size_t& pos, bool& terminated) {
  // Starts on the opening quote and leaves `pos` after the closing one; the returned view keeps
  // both quotes, and a doubled quote is read as part of the text, not as its end.
  const std::size_t start = pos++;
  terminated = false;
  while (pos < text.size()) {
    if (text[pos] == '\'') {
      if (pos + 1 < text.size() && text[pos + 1] == '\'') {
        pos += 2;
        continue;
      }
      ++pos;
      terminated = true;
      break;
    }
    ++pos;
  }
  return text.substr(start, pos - start);
}

// The body of a literal with its quotes removed and '' turned into '.
std::string literalBody(std::string_view literal, bool terminated) {
  // Drops the opening quote, and the closing one only if present: 'it''s' gives it's.
  std::string_view body = literal.substr(1);
  if (terminated) body.remove_suffix(1);
  std::string out;
  out.reserve(body.size());
  for (std::size_t i = 0; i < body.size(); ++i) {
    out += body[i];
    if (body[i] == '\'' && i + 1 < body.size() && body[i + 1] == '\'') ++i;
  }
  return out;
}

// Example: "123" is built digit by digit; "1,5" fails the fast loop, is copied as "1.5" and parsed
// to 1.5; "1.2.3" throws EConvertError.
double numberLiteral(std::string_view text) {
  // Whole numbers of up to 15 digits are exact in a double: no general parsing needed.
  if (text.size() <= 15) {
    double whole = 0;
    std::size_t k = 0;
    while (k < text.size() && text[k] >= '0' && text[k] <= '9')
      whole = whole * 10 + (text[k++] - '0');
    if (k == text.size()) return whole;
  }
  // '.' and ',' both mean the decimal separator, whatever the user's setting.
  double value = 0;
  if (text.find(',') == std::string_view::npos) {
    if (tryTextToFloat(text, '.', value)) return value;
  } else {
    std::string copy(text);
    for (char& c : copy)
      if (c == ',') c = '.';
    if (tryTextToFloat(copy, '.', value)) return value;
  }
  throw EConvertError("'" + std::string(text) + "' is not a valid number");
}

// At most kStackSlots values, constructed only as they are pushed: most expressions use two
// or three slots, and constructing all of them would dominate short evaluations.
class ValueStack {
 public:
  // Slots are raw storage and count_ says how many hold live Values; the destructor ends only
  // those, so an exception in mid-evaluation leaves nothing constructed behind.
  ValueStack() = default;
  ValueStack(const ValueStack&) = delete;
  ValueStack& operator=(const ValueStack&) = delete;
  ~ValueStack() {
    while (count_ > 0) pop();
  }

  int count() const { return count_; }

  void push(Value&& value) {
    if (count_ == TfrParser::kStackSlots)
      throw EParserError("expression too complex: more than 32 values on the stack");
    new (slot(count_)) Value(std::move(value));
    ++count_;
  }
  // Callers call require first, so count_ is never below 1 here.
  void pop() { slot(--count_)->~Value(); }
  // fromTop 1 is the last value pushed.
  Value& at(int fromTop) { return *slot(count_ - fromTop); }

  void require(int operands) const {
    if (count_ < operands) throw EParserError("operator without operand");
  }

 private:
  Value* slot(int index) { return std::launder(reinterpret_cast<Value*>(storage_)) + index; }

  alignas(Value) unsigned char storage_[sizeof(Value) * TfrParser::kStackSlots];
  int count_ = 0;
};

// Counts active EvaluatePostfix calls through the shared counter; the check comes before the
// increment, so a throwing constructor leaves the count as it was and no destructor is needed.
class NestingGuard {
 public:
  explicit NestingGuard(int& nesting) : nesting_(nesting) {
    if (nesting_ >= TfrParser::kMaxNesting) throw EParserError("expression nested too deeply");
    ++nesting_;
  }
  ~NestingGuard() { --nesting_; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  int& nesting_;
};

// Comparisons yield the number 1 or 0, not a boolean.
Value compareResult(char op, const Value& a, const Value& b) {
  const Ordering o = compareValues(a, b);
  bool holds = false;
  switch (op) {
    case '=':
      holds = o == Ordering::Equal;
      break;
    case kNotEqual:
      holds = o != Ordering::Equal;
      break;
    case '<':
      holds = o == Ordering::Less;
      break;
    case '>':
      holds = o == Ordering::Greater;
      break;
    case kLessEqual:
      holds = o == Ordering::Less || o == Ordering::Equal;
      break;
    case kGreaterEqual:
      holds = o == Ordering::Greater || o == Ordering::Equal;
      break;
  }
  return Value(holds ? 1 : 0);
}

// Round to nearest, ties to even (the default floating-point rounding mode).
double roundEven(double v) { return std::nearbyint(v); }

// Null stays Null through the numeric prefix operators, as it does through arithmetic.
Value intPart(const Value& v) {
  // A value within 1e-10 of a whole number snaps to it, otherwise it truncates toward zero:
  // 2.99999999999999 gives 3, -2.7 gives -2.
  if (v.isNull()) return v;
  double d = v.toFloat();
  const double r = roundEven(d);
  d = std::abs(r - d) < 1e-10 ? r : std::trunc(d);
  return Value(d);
}

// 5.25 gives 0.25 and -5.25 gives -0.25; an infinite value gives 0.
Value fracPart(const Value& v) {
  if (v.isNull()) return v;
  double d = v.toFloat();
  const double r = roundEven(d);
  if (std::abs(r - d) < 1e-10) d = r;
  if (std::isinf(d)) return Value(0.0);
  return Value(d - std::trunc(d));
}

Value roundValue(const Value& v) {
  if (v.isNull()) return v;
  return Value(roundEven(v.toFloat()));
}

}  // namespace

// ---- lexical helpers ----

namespace {

// Skips leading blanks and control bytes, then reads up to a stop byte; double quotes switch stop
// bytes off and stay in the result, so "a b" with its quotes is one identifier.
std::string_view readIdentifier(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && static_cast<unsigned char>(text[pos]) <= ' ') ++pos;
  const std::size_t start = pos;
  bool quoted = false;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == '"') {
      quoted = !quoted;
      ++pos;
      continue;
    }
    if (!quoted && isStop(c)) break;
    pos += charSize(text, pos);
  }
  // A multibyte character size can step past the end; clamped here.
  if (pos > text.size()) pos = text.size();
  return text.substr(start, pos - start);
}

}  // namespace

std::string TfrParser::ReadIdentifier(std::string_view text, std::size_t& pos) {
  return std::string(readIdentifier(text, pos));
}

std::string TfrParser::ReadStringLiteral(std::string_view text, std::size_t& pos) {
  bool terminated = false;
  return std::string(readLiteral(text, pos, terminated));
}

// Expects `pos` on '[' and returns the text between it and its matching ']', leaving `pos` on that
// ']'; callers step past it. Either kind of quote hides brackets. "[a[1]]" returns "a[1]". With no
// matching ']', `pos` is left on the start of the last character and the text between '[' and that
// character is returned.
std::string TfrParser::ReadBracketed(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  std::size_t last = pos;
  int depth = 0;
  bool doubleQuoted = false;
  bool singleQuoted = false;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == '"' && !singleQuoted) {
      doubleQuoted = !doubleQuoted;
    } else if (c == '\'' && !doubleQuoted) {
      singleQuoted = !singleQuoted;
    } else if (!doubleQuoted && !singleQuoted) {
      if (c == '[') {
        ++depth;
      } else if (c == ']' && --depth == 0) {
        return std::string(text.substr(start + 1, pos - start - 1));
      }
    }
    last = pos;
    pos += charSize(text, pos);
  }
  pos = last;
  return last > start ? std::string(text.substr(start + 1, last - start - 1)) : std::string();
}

// Expects `pos` on '(' and leaves it after the matching ')'. Only commas at depth 1 outside single
// quotes split, and missing arguments stay empty: f(x) gives {"x", "", ""}. Traced through
// `store`, f(a,b,c,d,e) gives {"a", "e", "c"}, the fourth being dropped. With no closing ')' it
// throws an EParserError with an empty message.
std::array<std::string, 3> TfrParser::SplitArguments(std::string_view text, std::size_t& pos) {
  std::array<std::string, 3> args;
  int depth = 1;
  int index = 0;
  bool quoted = false;
  std::size_t argStart = ++pos;
  const auto store = [&](std::size_t end) {
    // Three arguments are delivered; a fifth and later one lands on the second.
    std::string piece(text.substr(argStart, end - argStart));
    if (index < 3)
      args[static_cast<std::size_t>(index)] = std::move(piece);
    else if (index >= 4)
      args[1] = std::move(piece);
  };
  // Parentheses, commas and quotes are ASCII below 0x40 and never occur inside a multibyte
  // character, so a byte scan is exact here.
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c == '\'') {
      quoted = !quoted;
    } else if (!quoted) {
      if (c == '(') {
        ++depth;
      } else if (c == ')') {
        if (--depth == 0) {
          store(pos);
          ++pos;
          return args;
        }
      } else if (c == ',' && depth == 1) {
        store(pos);
        if (index < 4) ++index;
        argStart = pos + 1;
      }
    }
  }
  throw EParserError("");
}

// ---- conversion ----

std::string TfrParser::ToPostfix(std::string_view s) {
  // `operandRead` tells whether the last token was an operand, which decides whether '-' and '+'
  // are binary or prefix. Trace: "-a*(b+2)" pushes negate, outputs "a ", pushes '*' above it, then
  // '(' and '+' around "b 2 "; ')' emits '+', and the end emits '*' then negate: "a b 2 +*"
  // followed by the negate byte.
  std::string out;
  out.reserve(s.size() + 8);
  std::string stack;
  bool operandRead = false;
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    switch (c) {
      case ' ':
      case '\r':
        ++i;
        continue;
      case '(':
        stack += '(';
        operandRead = false;
        ++i;
        continue;
      case ')': {
        // Emits operators back to the last '(' and drops it; a ')' with no '(' is skipped.
        const std::size_t open = stack.rfind('(');
        if (open != std::string::npos) {
          for (std::size_t k = stack.size(); k > open + 1; --k) out += stack[k - 1];
          stack.resize(open);
        }
        ++i;
        continue;
      }
      // Everything after ';' is ignored.
      case ';':
        i = s.size();
        continue;
      case '*':
      case '+':
      case '-':
      case '/':
      case '<':
      case '=':
      case '>': {
        char op = c;
        const char next = i + 1 < s.size() ? s[i + 1] : '\0';
        ++i;
        if (c == '<' && next == '>') {
          op = kNotEqual;
          ++i;
        } else if (c == '>' && next == '=') {
          op = kGreaterEqual;
          ++i;
        } else if (c == '<' && next == '=') {
          op = kLessEqual;
          ++i;
        } else if (!operandRead && c == '-') {
          op = kNegate;
        } else if (!operandRead && c == '+') {
          op = kPlus;
        }
        operandRead = false;
        pushOperator(stack, out, op);
        continue;
      }
      default:
        break;
    }

    // An operand.
    operandRead = true;
    std::size_t j = i;
    std::string operand;
    bool prefixed = false;
    // '%' and the character after it, one byte or several, start the operand and keep it from
    // being read as a word operator.
    if (c == '%' && i + 1 < s.size()) {
      // '%' carries the next character into the operand whatever it is.
      const std::size_t size = charSize(s, i + 1);
      operand.assign(s.substr(i, 1 + size));
      j = i + 1 + size;
      prefixed = true;
    }
    if (j < s.size() && s[j] == '\'') {
      bool terminated = false;
      operand += readLiteral(s, j, terminated);
      // An unterminated literal runs to the end of the expression; closing it here keeps the
      // separating blank of the postfix text out of its value.
      if (!terminated) operand += '\'';
      out += operand;
      out += ' ';
    } else if (j < s.size() && s[j] == '[') {
      const std::size_t open = j;
      ReadBracketed(s, j);
      j = j + 1 > s.size() ? s.size() : j + 1;
      operand += s.substr(open, j - open);
      out += operand;
      out += ' ';
    } else {
      std::string identifier = ReadIdentifier(s, j);
      // After readIdentifier skipped blanks, this is where the name starts; with '%' it is the
      // '%'.
      const std::size_t identStart = prefixed ? i : j - identifier.size();
      operand += identifier;
      bool indexed = false;
      // name[index] is copied with its brackets; the evaluator turns it into a GETARRAY call.
      if (j < s.size() && s[j] == '[') {
        const std::size_t open = j;
        ReadBracketed(s, j);
        j = j + 1 > s.size() ? s.size() : j + 1;
        operand += s.substr(open, j - open);
        indexed = true;
      }
      const char word = (prefixed || indexed) ? 0 : wordOperator(operand);
      if (!operand.empty() && startsNumber(operand[0])) {
        out += operand;
        out += ' ';
      } else if (word != 0) {
        // After a word operator another operator is prefix: "NOT -x" negates x.
        operandRead = false;
        pushOperator(stack, out, word);
      } else if (!indexed && j < s.size() && s[j] == '(') {
        SplitArguments(s, j);
        out += s.substr(identStart, j - identStart);
      } else {
        out += operand;
        out += ' ';
      }
    }
    // Always advances, even when no byte was consumed.
    i = j > i ? j : i + 1;
  }
  // Remaining operators leave top first.
  for (std::size_t k = stack.size(); k > 0; --k) out += stack[k - 1];
  return out;
}

// ---- evaluation ----

Value TfrParser::Evaluate(std::string_view expression) {
  // The expression is converted anew on every call.
  return EvaluatePostfix(ToPostfix(expression));
}

Value TfrParser::EvaluatePostfix(std::string_view p) {
  NestingGuard guard(nesting_);
  ValueStack stack;
  std::size_t pos = 0;
  while (pos < p.size()) {
    const char c = p[pos];
    switch (c) {
      case '+':
      case '-':
      case '*':
      case '/':
      case kOr:
      case kAnd:
      case kMod:
      case '>':
      case '<':
      case '=':
      case kNotEqual:
      case kGreaterEqual:
      case kLessEqual: {
        // The left operand is second from the top; the result overwrites it, then the right one is
        // popped: "7 2 -" leaves 5.
        stack.require(2);
        Value& a = stack.at(2);
        const Value& b = stack.at(1);
        switch (c) {
          case '+':
            a = a + b;
            break;
          case '-':
            a = a - b;
            break;
          case '*':
            a = a * b;
            break;
          case '/':
            a = a / b;
            break;
          case kOr:
            a = orValues(a, b);
            break;
          case kAnd:
            a = andValues(a, b);
            break;
          case kMod:
            a = modValues(a, b);
            break;
          default:
            a = compareResult(c, a, b);
            break;
        }
        stack.pop();
        ++pos;
        break;
      }
      case kInt:
      case kFrac:
      case kRound:
      case kNegate:
      case kStr:
      case kNot: {
        stack.require(1);
        Value& a = stack.at(1);
        switch (c) {
          case kInt:
            a = intPart(a);
            break;
          case kFrac:
            a = fracPart(a);
            break;
          case kRound:
            a = roundValue(a);
            break;
          case kNegate:
            a = -a;
            break;
          case kStr:
            a = Value(a.toText());
            break;
          default:
            // NOT gives 1 for a value equal to 0 and 0 for anything else.
            a = Value(compareValues(a, Value(0)) == Ordering::Equal ? 1 : 0);
            break;
        }
        ++pos;
        break;
      }
      case kPlus:
      case ' ':
        ++pos;
        break;
      // The bracketed text goes to the callback as written, not upper-cased; Null is pushed when
      // no callback is set.
      case '[': {
        std::string name = ReadBracketed(p, pos);
        pos = pos + 1 > p.size() ? p.size() : pos + 1;
        if (pos < p.size() && p[pos] == ' ') ++pos;
        Value value = Value::null();
        if (valueCallback_) valueCallback_(name, value);
        stack.push(std::move(value));
        break;
      }
      default: {
        const std::size_t start = pos;
        bool nothing = false;
        Value value = evaluateOperand(p, pos, nothing);
        if (!nothing) {
          stack.push(std::move(value));
        } else if (pos == start) {
          // A stray stop character that starts no token: step over it.
          ++pos;
        }
        break;
      }
    }
  }
  // An empty expression gives 0; otherwise the bottom value is returned, so "1 2" gives 1.
  if (stack.count() == 0) return Value(0);
  return std::move(stack.at(stack.count()));
}

// Needs `pos` inside `p`. Tries, in order: string literal, number, indexed name, call, nothing,
// TRUE or FALSE, and a variable through the callback.
Value TfrParser::evaluateOperand(std::string_view p, std::size_t& pos, bool& nothing) {
  nothing = false;
  if (p[pos] == '\'') {
    bool terminated = false;
    const std::string_view literal = readLiteral(p, pos, terminated);
    if (pos < p.size() && p[pos] == ' ') ++pos;
    return Value(literalBody(literal, terminated));
  }
  const std::string_view identifier = readIdentifier(p, pos);
  if (!identifier.empty() && startsNumber(identifier[0])) {
    if (pos < p.size() && p[pos] == ' ') ++pos;
    return Value(numberLiteral(identifier));
  }
  if (pos < p.size() && p[pos] == '[') {
    std::string index = ReadBracketed(p, pos);
    pos = pos + 1 > p.size() ? p.size() : pos + 1;
    if (pos < p.size() && p[pos] == ' ') ++pos;
    // a[i] becomes GETARRAY(a, i), so the second argument text begins with a blank.
    return Evaluate("GETARRAY(" + std::string(identifier) + ", " + index + ")");
  }
  if (pos < p.size() && p[pos] == '(') {
    const std::array<std::string, 3> args = SplitArguments(p, pos);
    // Call names are upper-cased before dispatch.
    return callFunction(upperName(identifier), args);
  }
  if (identifier.empty()) {
    // Only blanks, or a stop character that starts no token: nothing to push.
    nothing = true;
    return Value();
  }
  if (pos < p.size() && p[pos] == ' ') ++pos;
  std::string upper = upperName(identifier);
  // TRUE and FALSE are matched before the callback, in any case.
  if (upper.size() == 4 && upper == "TRUE") return Value(true);
  if (upper.size() == 5 && upper == "FALSE") return Value(false);
  Value value = Value::null();
  if (valueCallback_) valueCallback_(upper, value);
  return value;
}

// COPY, IF, STRTODATE and STRTOTIME evaluate their own arguments; any other name goes to
// functionCallback_ with the argument texts unevaluated. Example: COPY('abcdef', 2, 3) skips one
// character and takes three, giving "bcd"; a count of 0 or less gives "".
Value TfrParser::callFunction(const std::string& name, const std::array<std::string, 3>& args) {
  if (name == "COPY") {
    const std::string text = Evaluate(args[0]).toText();
    const std::int64_t start = textToInteger(Evaluate(args[1]).toText());
    const std::int64_t count = textToInteger(Evaluate(args[2]).toText());
    // Start and count are characters, as LENGTH and POS count them: a two- or four-byte
    // character is one. A start before the first character is the first, the count unchanged.
    const std::int64_t from = start < 1 ? 0 : start - 1;
    std::size_t pos = 0;
    for (std::int64_t skipped = 0; skipped < from && pos < text.size(); ++skipped)
      pos += charSize(text, pos);
    std::size_t end = pos;
    for (std::int64_t taken = 0; taken < count && end < text.size(); ++taken)
      end += charSize(text, end);
    std::string out = text.substr(pos, end - pos);
    return Value(std::move(out));
  }
  if (name == "IF") {
    const Value condition = Evaluate(args[0]);
    bool holds = false;
    if (condition.kind() == Value::Kind::Boolean) {
      // A boolean is its own truth value; its text form is a word, not a number.
      holds = condition.boolean();
    } else {
      // Any other condition is read as a number and truncated, so 0.5 counts as false.
      holds = std::trunc(textToFloat(condition.toText())) != 0;
    }
    // Only the chosen branch is evaluated.
    return Evaluate(holds ? args[1] : args[2]);
  }
  if (name == "STRTODATE") return Value::dateTime(textToDate(Evaluate(args[0]).toText()));
  if (name == "STRTOTIME") return Value::dateTime(textToTime(Evaluate(args[0]).toText()));
  Value result = Value::null();
  if (functionCallback_)
    functionCallback_(name, Value(args[0]), Value(args[1]), Value(args[2]), result);
  return result;
}

}  // namespace kelpo::report
