#pragma once
// Raised by report operations whose arguments or page set-up leave nothing sensible to do
// (margins that leave no text width, tab stops out of order). The pages written before
// the failing call stay as they are.

#include <stdexcept>

namespace foliant {

class ReportError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

} // namespace foliant
