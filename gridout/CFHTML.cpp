/*
 * Builds Windows CF_HTML clipboard text: a version line and four offset lines, then a fixed HTML
 * context around the caller's fragment. Every offset is fixed except the two that end the fragment
 * and the document, which follow from the fragment's byte length. The header's length stays
 * constant because each offset is written with at least eight digits.
 */
#include "gridout/CFHTML.h"

#include <cstdio>

namespace foliant {
namespace {

constexpr std::string_view kContextStart = R"(<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.0 Transitional//EN">)";
constexpr std::string_view kContextHead =
    R"(<html><head><META http-equiv=Content-Type content="text/html; charset=iso-8859-1"></head><body><!--StartFragment-->)";
constexpr std::string_view kContextEnd = "<!--EndFragment--></body></html>";
// 13 bytes for "Version:1.0\r\n", then each offset line is its key, eight digits and CR LF: 20 +
// 18 + 24 + 22, so 97 in all while every value fits in eight digits.
constexpr long long kHeaderLength = 97;

// Pins the context lengths, so StartFragment stays 97 + 62 + 115 = 274.
static_assert(kContextStart.size() == 62 && kContextHead.size() == 115 && kContextEnd.size() == 32);

// %.8lld pads with zeros to eight digits; a value of 10^8 or more would lengthen the line and
// shift every offset after it.
std::string headerLine(const char* key, long long value) {
  char line[64];
  std::snprintf(line, sizeof line, "%s%.8lld\r\n", key, value);
  return line;
}

} // namespace

std::string MakeCFHTML(std::string_view fragment) {
  const long long startFragment = kHeaderLength + static_cast<long long>(kContextStart.size() + kContextHead.size());
  // Example: a 10-byte fragment gives EndFragment 284 and EndHTML 284 + 32 = 316.
  const long long endFragment = startFragment + static_cast<long long>(fragment.size());
  const long long endHTML = endFragment + static_cast<long long>(kContextEnd.size());
  std::string data = "Version:1.0\r\n";
  data += headerLine("StartHTML:", kHeaderLength);
  data += headerLine("EndHTML:", endHTML);
  data += headerLine("StartFragment:", startFragment);
  data += headerLine("EndFragment:", endFragment);
  // endHTML equals the finished string's length, so the three appends below need no further
  // allocation.
  data.reserve(static_cast<std::size_t>(endHTML));
  data += kContextStart;
  data += kContextHead;
  data += fragment;
  data += kContextEnd;
  return data;
}

} // namespace foliant
