#pragma once
// A text with formatting runs: each run gives the font of the characters from its position
// on (positions count UTF-16 code units, as BIFF8 stores them).

#include <cstdint>
#include <string>
#include <vector>

namespace foliant {

struct TRichRun {
  std::uint16_t FirstChar = 0;
  std::uint16_t FontIndex = 0;
  friend bool operator==(const TRichRun&, const TRichRun&) = default;
};

struct TRichString {
  std::string Value;  // UTF-8
  std::vector<TRichRun> Runs;
  friend bool operator==(const TRichString&, const TRichString&) = default;
};

} // namespace foliant
