#include "pdf/PdfStandardFontWidths.h"

#include <array>
#include <cstring>

namespace foliant {

// Rows: Helvetica, -Bold, -Oblique, -BoldOblique, Times-Roman, -Bold, -Italic, -BoldItalic
// (generated from the AFM files, see tools/afmwidths).
extern const std::uint16_t kStandardFontWidths[8][224];

namespace {

std::array<TPdfFontWinAnsi::TWidthArray, 8> makeTables() {
  std::array<TPdfFontWinAnsi::TWidthArray, 8> tables{};
  for (std::size_t i = 0; i < tables.size(); ++i)
    std::memcpy(tables[i].data(), kStandardFontWidths[i], sizeof kStandardFontWidths[i]);
  return tables;
}

} // namespace

const TPdfFontWinAnsi::TWidthArray* StandardFontWidths(TPdfStandardFamily family, TFontStyles style) {
  static const std::array<TPdfFontWinAnsi::TWidthArray, 8> tables = makeTables();
  if (family == TPdfStandardFamily::Courier) return nullptr;
  const std::size_t variant = ((style & fsBold) ? 1 : 0) + ((style & fsItalic) ? 2 : 0);
  return &tables[(family == TPdfStandardFamily::Times ? 4 : 0) + variant];
}

} // namespace foliant
