#pragma once
// The built-in worksheet functions by their BIFF8 function id (0-367): name, argument
// counts, volatility, result class and argument classes. Ids without a function hold
// placeholders named "NotAFunction" + the id.

#include "xlsAdapter/formula/FormulaTokens.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace foliant {

struct TCellFunctionData {
  std::int32_t Index = 0;
  std::string Name;               // upper case, as written in formulas
  std::int32_t MinArgCount = 0;
  std::int32_t MaxArgCount = 0;   // 30 for open lists
  std::uint8_t Volatile = 0;      // recalculated on every change
  TFormulaClass ReturnType = TFormulaClass::Value;
  std::string ParamTypes;         // one class letter per argument: V value, R reference, A array, - none
};

inline constexpr std::int32_t kFunctionCount = 368;
// The id of a user-defined function call (its name is the first argument).
inline constexpr std::int32_t kUserDefinedFunction = 255;

[[nodiscard]] const std::array<TCellFunctionData, kFunctionCount>& CellFunctionTable();

// The first entry whose name equals Name exactly (callers pass it upper-cased).
[[nodiscard]] bool FindFunction(std::string_view name, std::int32_t& id);
// The class of argument ArgIndex (0-based): its letter, or the last letter past the end.
// Raises "VezoZuv: Logical Error" for a letter other than V, R, A and -.
[[nodiscard]] TFormulaClass GetParamType(std::int32_t id, std::int32_t argIndex);

struct TFunctionCall {
  std::int32_t ArgCount = 0;
  std::string Name;            // empty for a user-defined function
  std::int32_t MaxArgCount = 0;
  bool UserDefined = false;
};
// The operands of ptgFunc (fixed argument count of the table) and ptgFuncVar (count in
// the low 7 bits of its byte; id 255 calls a user-defined function, one argument fewer)
// at Position (the token byte). An id above 367 raises "The index "%d" of the property
// "%s" is not in the range %d-%d"; bytes past the data raise "Error reading record".
[[nodiscard]] TFunctionCall ReadFunc(std::span<const std::uint8_t> data, std::size_t position);
[[nodiscard]] TFunctionCall ReadFuncVar(std::span<const std::uint8_t> data, std::size_t position);

} // namespace foliant
