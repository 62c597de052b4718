#pragma once
// String-like PDF values. TPdfText and its kin hold bytes; TPdfTextString holds UTF-8 text
// and picks the encoding a reader decodes back to the same text.

#include "pdf/TPdfObject.h"

#include <string>
#include <string_view>

namespace foliant {

// A literal string "(...)" of bytes, escaped, encrypted when the file is.
class TPdfText : public TPdfObject {
public:
  explicit TPdfText(std::string value) : m_value(std::move(value)) {}
  [[nodiscard]] const std::string& Value() const { return m_value; }
  void SetValue(std::string value) { m_value = std::move(value); }
  void WriteContent(TPdfWrite& w) override;
  [[nodiscard]] bool SelfDelimited() const override { return true; }

private:
  std::string m_value;
};

// Bytes written exactly as they stand (pre-formatted arrays such as /Widths).
class TPdfRawText final : public TPdfText {
public:
  using TPdfText::TPdfText;
  void WriteContent(TPdfWrite& w) override;
  [[nodiscard]] bool SelfDelimited() const override { return false; }
};

// A literal string that is never encrypted (/O and /U of the encryption dictionary).
class TPdfClearText final : public TPdfText {
public:
  using TPdfText::TPdfText;
  void WriteContent(TPdfWrite& w) override;
};

// A name; the value is given without the slash.
class TPdfName final : public TPdfText {
public:
  using TPdfText::TPdfText;
  void WriteContent(TPdfWrite& w) override;
};

// Binary bytes as a hexadecimal string "<...>", encrypted when the file is (palettes).
class TPdfHexString final : public TPdfText {
public:
  using TPdfText::TPdfText;
  void WriteContent(TPdfWrite& w) override;
};

// A text string (titles, outline entries, information entries) held as UTF-8. Written as
// a literal only when every character reads the same in PDFDocEncoding, else as UTF-16BE
// with the byte-order mark FE FF, so that readers get back exactly the text given.
class TPdfTextString final : public TPdfObject {
public:
  explicit TPdfTextString(std::string utf8) : m_value(std::move(utf8)) {}
  static std::unique_ptr<TPdfTextString> FromUtf16(std::u16string_view text);
  [[nodiscard]] const std::string& Value() const { return m_value; }
  [[nodiscard]] std::u16string ValueUtf16() const;
  void WriteContent(TPdfWrite& w) override;
  [[nodiscard]] bool SelfDelimited() const override { return true; }

  // The bytes of the string before escaping or encryption, as written for `utf8`.
  static std::string EncodedBytes(std::string_view utf8, bool* literal = nullptr);

private:
  std::string m_value;
};

} // namespace foliant
