/*
 * Writes each string kind in its own syntax after calling the base method, which sets the writer's
 * current object used for encryption. TPdfTextString chooses per value between a PDFDocEncoding
 * literal and a UTF-16BE hex string.
 */
#include "pdf/TPdfText.h"

#include "pdf/PdfTextEncoding.h"
#include "pdf/TPdfWrite.h"
#include "platform/base/Utf16.h"

namespace foliant {

void TPdfText::WriteContent(TPdfWrite& w) {
  // The base call comes first so that the writer knows the object number before any bytes that get
  // encrypted.
  TPdfObject::WriteContent(w);
  w.Add('(').AddEscapedText(m_value).Add(')');
}

void TPdfRawText::WriteContent(TPdfWrite& w) {
  TPdfObject::WriteContent(w);
  w.Add(Value());
}

void TPdfClearText::WriteContent(TPdfWrite& w) {
  TPdfObject::WriteContent(w);
  w.Add('(').AddEscaped(Value()).Add(')');
}

void TPdfName::WriteContent(TPdfWrite& w) {
  TPdfObject::WriteContent(w);
  w.Add('/').AddName(Value());
}

void TPdfHexString::WriteContent(TPdfWrite& w) {
  TPdfObject::WriteContent(w);
  w.AddHexString(Value());
}

std::unique_ptr<TPdfTextString> TPdfTextString::FromUtf16(std::u16string_view text) {
  return std::make_unique<TPdfTextString>(utf16ToUtf8(text));
}

std::u16string TPdfTextString::ValueUtf16() const { return utf8ToUtf16(m_value); }

// When every character reads the same in PDFDocEncoding, each UTF-16 unit becomes one byte, so
// "abc" gives 3 bytes. Otherwise the result is FE FF followed by two bytes per unit, so a 3-unit
// text gives 8 bytes.
std::string TPdfTextString::EncodedBytes(std::string_view utf8, bool* literal) {
  const std::u16string text = utf8ToUtf16(utf8);
  bool plain = true;
  for (const char16_t c : text) {
    if (!pdftext::ReadsSameInPdfDocEncoding(c)) {
      plain = false;
      break;
    }
  }
  if (literal != nullptr) *literal = plain;
  std::string bytes;
  if (plain) {
    bytes.reserve(text.size());
    for (const char16_t c : text) bytes += static_cast<char>(c);
    return bytes;
  }
  bytes.reserve(2 + 2 * text.size());
  bytes += '\xFE';
  bytes += '\xFF';
  for (const char16_t c : text) {
    // High byte first (big-endian); a surrogate pair is written as its two units.
    bytes += static_cast<char>(c >> 8);
    bytes += static_cast<char>(c & 0xFF);
  }
  return bytes;
}

void TPdfTextString::WriteContent(TPdfWrite& w) {
  TPdfObject::WriteContent(w);
  bool literal = false;
  // The same `literal` flag decides whether the bytes go out as an escaped literal or as a hex
  // string.
  const std::string bytes = EncodedBytes(m_value, &literal);
  // The byte-order mark is part of the string and is encrypted with it.
  if (literal)
    w.Add('(').AddEscapedText(bytes).Add(')');
  else
    w.AddHexString(bytes);
}

} // namespace foliant
