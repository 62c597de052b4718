#pragma once
// The page header and footer of a sheet from the staging grid's page setup, in the codes
// of the format's HEADER and FOOTER records: "&L", "&C", "&R" open the sections, "&T",
// "&D", "&P" and "&N" stand for time, date, page and page count, "&18&\"Tahoma,Bold\""
// sets size and font, "&U", "&S" and "&KRRGGBB" underline, strike out and colour.

#include <string>

namespace foliant {

class TPrintSettings;
struct FontSpec;

struct TXlsHeaderFooter {
  std::string Header;
  std::string Footer;
};

// Time, date, page number and title go to the sections of their positions (several in one
// section separated by a space); each non-empty section gets the font code of HeaderFont
// or FooterFont. Every "&" of a text is doubled.
[[nodiscard]] TXlsHeaderFooter XlsHeaderFooterTexts(const TPrintSettings& settings);

// The size, font, style, underline, strike-out and colour codes of a font.
[[nodiscard]] std::string XlsFontCode(const FontSpec& font);

} // namespace foliant
