#include "xlsAdapter/base/XlsUnicode.h"

#include "platform/base/Utf16.h"

namespace foliant {
namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Decodes one UTF-8 sequence at `i`; advances `i` past it (one byte for a broken one; an
// overlong or surrogate form is skipped whole as one U+FFFD, which the stored texts keep).
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) {
    return lead;
  }
  int extra = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, minimum = 0x10000;
  } else {
    return utf8::kReplacement;
  }
  std::size_t j = i;
  for (int k = 0; k < extra; ++k, ++j) {
    if (j >= text.size() || (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) {
      return utf8::kReplacement;
    }
    cp = (cp << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
  }
  i = j;
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return utf8::kReplacement;
  }
  return cp;
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    appendUtf16(out, DecodeUtf8(text, i));
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) { return utf16ToUtf8(text); }

std::size_t ClampUtf16Length(std::u16string_view text, std::size_t maxUnits) {
  if (text.size() <= maxUnits) {
    return text.size();
  }
  if (maxUnits > 0 && IsHighSurrogate(text[maxUnits - 1]) && IsLowSurrogate(text[maxUnits])) {
    return maxUnits - 1;
  }
  return maxUnits;
}

} // namespace foliant
