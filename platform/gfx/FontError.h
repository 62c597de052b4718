#pragma once
// Raised when a font file cannot be opened or read.

#include <stdexcept>
#include <string>

namespace foliant {

class FontError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

} // namespace foliant
