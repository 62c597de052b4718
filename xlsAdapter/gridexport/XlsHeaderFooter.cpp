/*
 * Builds a sheet's header and footer strings from print settings and widens the page margins so
 * they fit. Time, date, page number and title go into six sections: left, centre and right of the
 * header and of the footer. Parts that share a section are joined by a space, in that order. Each
 * non-empty section then gets its position code and the font code, and the line count of its
 * tallest section decides the margin.
 */
#include "xlsAdapter/gridexport/XlsHeaderFooter.h"

#include "gridout/TPrintSettings.h"
#include "xlsAdapter/sheet/XlsMargins.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace foliant {
namespace {

enum TSection : std::size_t { kHeaderLeft, kHeaderCenter, kHeaderRight, kFooterLeft, kFooterCenter, kFooterRight };
using TSections = std::array<std::string, 6>;

// Doubles every ampersand so that literal text is not read as a code: A&B becomes A&&B.
std::string Escaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    escaped += c;
    if (c == '&') {
      escaped += '&';
    }
  }
  return escaped;
}

void Append(TSections& sections, TPrintPosition position, const std::string& part) {
  if (part.empty()) {
    return;
  }
  std::size_t section = 0;
  switch (position) {
    case ppTopLeft: section = kHeaderLeft; break;
    case ppTopCenter: section = kHeaderCenter; break;
    case ppTopRight: section = kHeaderRight; break;
    case ppBottomLeft: section = kFooterLeft; break;
    case ppBottomCenter: section = kFooterCenter; break;
    case ppBottomRight: section = kFooterRight; break;
    // Any other position leaves the part out.
    default: return;
  }
  std::string& text = sections[section];
  if (!text.empty()) {
    text += ' ';
  }
  text += part;
}

// The title text, then the further title lines, one per line.
std::string TitleText(const TPrintSettings& settings) {
  std::string title = settings.TitleText;
  // When TitleText is set, TitleLines[0] is skipped; without TitleText every line is used, and
  // empty lines are always dropped.
  const std::size_t firstLine = settings.TitleText.empty() ? 0 : 1;
  for (std::size_t i = firstLine; i < settings.TitleLines.size(); ++i) {
    const std::string& line = settings.TitleLines[i];
    if (line.empty()) {
      continue;
    }
    if (!title.empty()) {
      title += '\n';
    }
    title += line;
  }
  return Escaped(title);
}

std::string Sections(const TSections& sections, std::size_t first, const FontSpec& font) {
  // Empty sections get no code, so if all three are empty the result is an empty string.
  static constexpr std::array<std::string_view, 3> kCodes = {"&L", "&C", "&R"};
  const std::string fontCode = XlsFontCode(font);
  std::string text;
  for (std::size_t k = 0; k < 3; ++k) {
    if (!sections[first + k].empty()) {
      text += kCodes[k];
      text += fontCode;
      text += sections[first + k];
    }
  }
  return text;
}

int SectionLines(const TSections& sections, std::size_t first) {
  int lines = 0;
  for (std::size_t k = first; k < first + 3; ++k) {
    if (!sections[k].empty()) {
      // A section's line count is its newlines plus one, and the tallest of the three counts: A\nB
      // beside C gives 2.
      lines = std::max(lines, 1 + static_cast<int>(std::count(sections[k].begin(), sections[k].end(), '\n')));
    }
  }
  return lines;
}

// The height of Lines lines of a Points font in inches: the line spacing readers use is
// about 1.2 times the size; the rest is room for underlines and a gap to the table.
double BlockHeight(int lines, int points) {
  constexpr double kLineSpacing = 1.25;
  constexpr double kGap = 0.1;
  // Two lines of a 10-point font: 2 × 10 × 1.25 / 72 + 0.1 ≈ 0.447 inches; a size below 1 counts
  // as 1.
  return lines == 0 ? 0 : lines * std::max(points, 1) * kLineSpacing / 72.0 + kGap;
}

std::string StyleText(const FontSpec& font) {
  if (font.bold() && font.italic()) {
    return ",Bold Italic";
  }
  if (font.bold()) {
    return ",Bold";
  }
  return font.italic() ? ",Italic" : "";
}

} // namespace

std::string XlsFontCode(const FontSpec& font) {
  std::string code = "&" + std::to_string(font.size) + "&\"" + font.name + StyleText(font) + "\"";
  if (font.underline()) {
    code += "&U";
  }
  if (font.strikeOut()) {
    code += "&S";
  }
  // Any colour other than RGB 0 adds &K and six hex digits, so pure red gives &KFF0000; the buffer
  // holds the six digits and the terminator.
  if (const TColor rgb = ColorToRGB(font.color); rgb != 0) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", redOf(rgb), greenOf(rgb), blueOf(rgb));
    code += "&K";
    code += hex;
  }
  return code;
}

TXlsHeaderFooter XlsHeaderFooterTexts(const TPrintSettings& settings) {
  TSections sections;
  Append(sections, settings.Time, "&T");
  Append(sections, settings.Date, "&D");
  // This part is never empty, because it always holds &P and &N.
  Append(sections, settings.PageNr,
         Escaped(settings.PagePrefix) + " &P" + Escaped(settings.PageNumSep) + "&N " + Escaped(settings.PageSuffix));
  Append(sections, settings.Title, TitleText(settings));
  return {Sections(sections, kHeaderLeft, settings.HeaderFont), Sections(sections, kFooterLeft, settings.FooterFont),
          SectionLines(sections, kHeaderLeft), SectionLines(sections, kFooterLeft)};
}

TXlsMargins MarginsAroundHeaderFooter(TXlsMargins margins, const TXlsHeaderFooter& texts,
                                      const TPrintSettings& settings) {
  if (texts.HeaderLines > 0) {
    // Margins only grow: the top becomes at least the header margin plus the header block, so a
    // header margin of 0.3 with a 0.447 block lifts a top of 0.5 to 0.747.
    margins.Top = std::max(margins.Top, margins.Header + BlockHeight(texts.HeaderLines, settings.HeaderFont.size));
  }
  if (texts.FooterLines > 0) {
    margins.Bottom = std::max(margins.Bottom, margins.Footer + BlockHeight(texts.FooterLines, settings.FooterFont.size));
  }
  return margins;
}

} // namespace foliant
