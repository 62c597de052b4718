/*
 * Text helpers for the XLS engine: spreadsheet column letters, Unicode upper-casing through a
 * C.UTF-8 locale, plain pattern tests, case-insensitive replacement that skips double-quoted
 * parts, and a strict number parser. The UTF-8 upper-casing converts to UTF-16, upper-cases each
 * code point and converts back, and ReplaceOutsideQuotes builds on it.
 */
#include "xlsAdapter/base/XlsText.h"

#include "xlsAdapter/base/XlsUnicode.h"

#include <charconv>
#include <locale.h>
#include <wctype.h>

namespace foliant {
namespace {

// C.UTF-8 carries the full Unicode case tables in glibc, whatever the user's locale is.
locale_t UnicodeCaseLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

// ASCII is mapped directly; other code points go through towupper_l and stay as they are when the
// C.UTF-8 locale couldn't be created.
char32_t UpperCodePoint(char32_t cp) {
  if (cp < 0x80) {
    return (cp >= 'a' && cp <= 'z') ? cp - 32 : cp;
  }
  const locale_t locale = UnicodeCaseLocale();
  if (locale == static_cast<locale_t>(nullptr)) {
    return cp;
  }
  return static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), locale));
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

std::string ColumnToLetters(int column) {
  if (column < 1) {
    return {};
  }
  // Bijective base 26: for 28, (28-1)/26 = 1 gives the prefix "A" and (28-1)%26 = 1 gives "B", so
  // the result is "AB".
  std::string prefix = column <= 26 ? std::string{} : ColumnToLetters((column - 1) / 26);
  return prefix + static_cast<char>((column - 1) % 26 + 'A');
}

std::u16string UpperCaseText(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // A valid high-low pair is decoded to one code point, upper-cased and encoded back; a lone
    // surrogate falls through and is copied unchanged.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      const char32_t cp = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
      const char32_t upper = UpperCodePoint(cp) - 0x10000;
      out += static_cast<char16_t>(0xD800 + (upper >> 10));
      out += static_cast<char16_t>(0xDC00 + (upper & 0x3FF));
      ++i;
      continue;
    }
    const char32_t upper = (unit >= 0xD800 && unit <= 0xDFFF) ? unit : UpperCodePoint(unit);
    // A BMP unit whose upper case lies outside the BMP keeps its original unit, so the length in
    // units stays the same.
    out += upper < 0x10000 ? static_cast<char16_t>(upper) : unit;
  }
  return out;
}

std::string UpperCaseText(std::string_view utf8) { return Utf16ToUtf8(UpperCaseText(Utf8ToUtf16(utf8))); }

bool SameTextIgnoringCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && UpperCaseText(a) == UpperCaseText(b);
}

bool MatchesAt(std::string_view pattern, std::string_view text, std::size_t position) {
  return position <= text.size() && text.substr(position, pattern.size()) == pattern;
}

bool MatchesAt(std::u16string_view pattern, std::u16string_view text, std::size_t position) {
  return position <= text.size() && text.substr(position, pattern.size()) == pattern;
}

std::string ReplaceOutsideQuotes(std::string_view text, std::string_view find, std::string_view replace) {
  if (find.empty()) {
    return std::string(text);
  }
  const std::string upperText = UpperCaseText(text);
  const std::string upperFind = UpperCaseText(find);
  // Upper-casing may change byte lengths outside ASCII; fall back to exact matching then.
  const bool caseFolded = upperText.size() == text.size() && upperFind.size() == find.size();
  const std::string_view haystack = caseFolded ? std::string_view(upperText) : text;
  const std::string_view needle = caseFolded ? std::string_view(upperFind) : find;
  std::string out;
  bool inQuotes = false;
  for (std::size_t i = 0; i < text.size();) {
    // Each quote flips the state and is copied itself; after a match, scanning resumes past the
    // whole matched length.
    if (text[i] == '"') {
      inQuotes = !inQuotes;
    } else if (!inQuotes && MatchesAt(needle, haystack, i)) {
      out += replace;
      i += find.size();
      continue;
    }
    out += text[i++];
  }
  return out;
}

bool TryParseFloat(std::string_view text, double& value) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  // from_chars takes no leading '+', so one is stripped here, and "+-5" is refused.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') {
      return false;
    }
  }
  if (text.empty()) {
    return false;
  }
  for (const char c : text) {
    const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
    if (!allowed) {
      return false;  // rejects "inf", "nan" and hex forms that from_chars would take
    }
  }
  double parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // The whole text must be consumed, so "1-2", which parses only as far as "1", fails;
  // out-of-range values fail through the error code.
  if (error != std::errc{} || end != text.data() + text.size()) {
    return false;
  }
  value = parsed;
  return true;
}

} // namespace foliant
