#pragma once
// The page header and footer of a sheet from the staging grid's page setup, in the codes
// of the format's HEADER and FOOTER records: "&L", "&C", "&R" open the sections, "&T",
// "&D", "&P" and "&N" stand for time, date, page and page count, "&18&\"Tahoma,Bold\""
// sets size and font, "&U", "&S" and "&KRRGGBB" underline, strike out and colour.

#include <string>

namespace foliant {

class TPrintSettings;
struct FontSpec;
struct TXlsMargins;

struct TXlsHeaderFooter {
  std::string Header;
  std::string Footer;
  // Lines of the tallest section of each (0 when empty).
  int HeaderLines = 0;
  int FooterLines = 0;
};

// Time, date, page number and title go to the sections of their positions (several in one
// section separated by a space); each non-empty section gets the font code of HeaderFont
// or FooterFont. Every "&" of a text is doubled.
[[nodiscard]] TXlsHeaderFooter XlsHeaderFooterTexts(const TPrintSettings& settings);

// The sheet's margins with room for the header and footer: the top margin reaches below
// the header's lines (printed from the header margin down) and the bottom margin above the
// footer's, so a reader printing the sheet does not draw the table over them. A margin
// already larger stays.
[[nodiscard]] TXlsMargins MarginsAroundHeaderFooter(TXlsMargins margins, const TXlsHeaderFooter& texts,
                                                    const TPrintSettings& settings);

// The size, font, style, underline, strike-out and colour codes of a font.
[[nodiscard]] std::string XlsFontCode(const FontSpec& font);

} // namespace foliant
