#pragma once
// Where the words of an indented line start on a line `width` wide: at the indent itself up
// to half the width, beyond that ever more slowly towards 85 %. A deeper indent
// still starts further right, and the words keep at least 15 % of the line (a tree's
// deep entries stay below their parents and never start at the margin).

#include <cmath>

namespace foliant {

[[nodiscard]] inline double IndentOnLine(double indent, double width) {
  const double straight = 0.5 * width;
  const double room = 0.35 * width;
  if (indent <= straight)
    return indent;
  return straight + room * (1 - std::exp(-(indent - straight) / room));
}

} // namespace foliant
