#include "pdf/PdfTextEncoding.h"

#include <array>

namespace foliant::pdftext {
namespace {

constexpr char16_t kInvalid = 0xFFFD;

// Code page 1252 at 0x80-0x9F; 0 marks the unassigned codes.
constexpr std::array<char16_t, 32> kWinAnsiHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

int WinAnsiCode(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (std::size_t k = 0; k < kWinAnsiHigh.size(); ++k) {
    if (kWinAnsiHigh[k] != 0 && kWinAnsiHigh[k] == c) return static_cast<int>(0x80 + k);
  }
  return -1;
}

char16_t WinAnsiToUnicode(std::uint8_t code) {
  if (code < 0x80 || code >= 0xA0) return code;
  const char16_t c = kWinAnsiHigh[code - 0x80];
  return c != 0 ? c : kInvalid;
}

bool ReadsSameInPdfDocEncoding(char16_t c) {
  if (c == 0x09 || c == 0x0A || c == 0x0D) return true;
  if (c >= 0x20 && c <= 0x7E) return true;
  return c >= 0xA1 && c <= 0xFF && c != 0xAD;
}

} // namespace foliant::pdftext
