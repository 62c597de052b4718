#pragma once
// The sections of a number format and the choice of the one that renders a value
// (private to the number-format renderer).

#include <optional>
#include <string_view>
#include <vector>

namespace foliant {

enum class TConditionOp { Less, LessEqual, NotEqual, Equal, Greater, GreaterEqual };

struct TFormatCondition {
  TConditionOp Op = TConditionOp::Equal;
  double Value = 0;
  [[nodiscard]] bool Matches(double value) const;
};

struct TFormatSection {
  std::string_view Text;
  std::optional<TFormatCondition> Condition;  // a condition tag anywhere in the section
};

// At most four sections, split at ";" outside quotes and not escaped by "\"; anything
// after a fourth ";" is ignored.
[[nodiscard]] std::vector<TFormatSection> SplitSections(std::string_view format);

struct TChosenSection {
  bool Valid = false;       // false: no section applies (the overflow text is shown)
  std::string_view Text;
  bool DropMinus = false;   // the section shows the value without its sign
};

[[nodiscard]] TChosenSection GetSectionForValue(std::string_view format, double value);

} // namespace foliant
