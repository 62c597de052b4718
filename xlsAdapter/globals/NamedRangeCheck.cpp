/*
 * Decides whether a text may name a defined range by refusing set characters and any text that
 * reads like a cell reference.
 */
#include "xlsAdapter/globals/NamedRangeCheck.h"

#include <algorithm>

namespace foliant {
namespace {

// Character codes refused anywhere in a name; digits and ASCII letters pass.
bool Forbidden(char16_t c) {
  return c <= 47 || (c >= 58 && c <= 62) || c == 64 || c == 91 || c == 93 || c == 123 || c == 125 || c == 126 ||
         c == 160 || (c >= 127 && c <= 191 && c != 181);
}

bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool AllDigits(std::u16string_view s) { return std::all_of(s.begin(), s.end(), IsDigit); }

} // namespace

bool IsBuiltInName(std::u16string_view name) { return name.size() == 1 && name[0] < 14; }

bool IsValidNamedRangeName(std::u16string_view name) {
  if (IsBuiltInName(name)) {
    return true;
  }
  if (name.empty() || name.size() > 254 || name == u"R" || name == u"r") {
    return false;
  }
  if (std::any_of(name.begin(), name.end(), Forbidden)) {
    return false;
  }
  const char16_t first = name[0];
  // Once the character test has passed, this test keeps a name from starting with a digit.
  if (first < u'A') {
    return false;
  }
  // A first character outside the ASCII letters, such as "_", passes, as does any one-letter name
  // other than "R" and "r".
  if (!IsLetter(first) || name.size() == 1) {
    return true;
  }
  if (!IsLetter(name[1])) {
    // "A1" fails because only digits follow the letter.
    return !AllDigits(name.substr(1));  // A1 is a cell, A_1 is not
  }
  // Two letters followed only by digits fail ("AB12"), while "AB" and "ABC1" pass.
  return !(name.size() > 2 && AllDigits(name.substr(2)));  // AB12 is a cell
}

} // namespace foliant
