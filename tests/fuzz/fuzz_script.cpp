// Any byte string given to the script compiler, and whatever it keeps of it, run: no crash, no
// hang, no access outside a buffer. Compile errors go to the error list; running ends in a value
// or in one of the engine's exceptions, and a script that loops is stopped after a budget.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "report/expr/interpreter.h"
#include "report/expr/names.h"

using kelpo::report::TfrInterpretator;
using kelpo::report::TfrStrings;
using kelpo::report::Value;

namespace {

// Names live in a map; every function call answers with the sum of its first two arguments,
// so argument texts are evaluated as the report's functions do.
class FuzzInterpreter : public TfrInterpretator {
 public:
  void ReadValue(const std::string& name, Value& value) override {
    auto it = vars_.find(kelpo::report::upperName(name));
    value = it == vars_.end() ? Value(static_cast<std::int32_t>(name.size())) : it->second;
  }
  void WriteValue(const std::string& name, const Value& value) override {
    if (vars_.size() < 64) vars_[kelpo::report::upperName(name)] = value;
  }
  void CallFunction(const std::string&, const Value& p1, const Value& p2, const Value&,
                    Value& result) override {
    result = parser().Evaluate(p1.toText()) + parser().Evaluate(p2.toText());
  }
  // A few thousand lines are enough to reach every kind of line; loops are cut there.
  bool KeepRunning() override { return ++checks_ < 8; }

 private:
  std::map<std::string, Value> vars_;
  int checks_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The source as lines, split where the input has line ends.
  TfrStrings source(1);
  for (std::size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n')
      source.emplace_back();
    else
      source.back() += c;
  }
  FuzzInterpreter in;
  TfrStrings compiled, errors;
  in.CompileScript(source, compiled, errors);
  // Every error is listed with its position and a message.
  for (const std::string& e : errors)
    if (e.rfind("Line ", 0) != 0 || e.find(": ") == std::string::npos || e.back() == ' ')
      __builtin_trap();
  try {
    in.RunScript(compiled);
  } catch (const kelpo::Error&) {
  }
  for (const std::string& line : compiled) (void)TfrInterpretator::Describe(line);
  return 0;
}
