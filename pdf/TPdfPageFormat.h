#pragma once
// Page formats and their size in points (width x height, portrait).

#include <cstdint>

namespace foliant {

enum TPdfPageFormat : std::uint8_t { pfA4 = 0, pfA5, pfA3, pfLetter, pfLegal, pfCustom };

struct TPdfPageSize {
  int Width;
  int Height;
};

// pfCustom has no size of its own (0 x 0).
constexpr TPdfPageSize PageFormatSize(TPdfPageFormat format) {
  switch (format) {
    case pfA4: return {595, 842};
    case pfA5: return {419, 595};
    case pfA3: return {842, 1190};
    case pfLetter: return {612, 792};
    case pfLegal: return {612, 1008};
    case pfCustom: break;
  }
  return {0, 0};
}

enum TPdfPageLayout : std::uint8_t { plSinglePage = 0, plOneColumn, plTwoColumnLeft, plTwoColumnRight };

} // namespace foliant
