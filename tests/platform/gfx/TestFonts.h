#pragma once
// Fonts the tests draw with.

#include "platform/gfx/LogFont.h"

namespace foliant::testing {

inline LogFont arial(int height) {
  LogFont f;
  f.faceName = "Arial";
  f.height = height;
  return f;
}

} // namespace foliant::testing
