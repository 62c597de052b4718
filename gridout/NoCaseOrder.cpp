/*
 * Orders texts ignoring case for ASCII letters only: CompareNoCase lowercases A–Z and compares
 * bytes as unsigned, and NoCaseLess breaks its ties byte by byte.
 */
#include "gridout/NoCaseOrder.h"

#include <algorithm>

namespace foliant {
namespace {

unsigned char lower(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

} // namespace

int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = lower(a[i]);
    const unsigned char y = lower(b[i]);
    if (x != y)
      return x < y ? -1 : 1;
  }
  // With a shared prefix the shorter text sorts first: "ab" before "abC".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool NoCaseLess(std::string_view a, std::string_view b) {
  const int d = CompareNoCase(a, b);
  // "Abc" against "abc" ties without case; byte order then puts "Abc" first ('A' is 65, 'a' is
  // 97).
  return d != 0 ? d < 0 : a < b;
}

} // namespace foliant
