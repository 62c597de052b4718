/*
 * Builds the dictionary of a standard Type1 font with WinAnsi encoding. Ascent and descent come
 * from the family, and widths come from a table the caller may pass. It also maps a family and
 * style to a standard base font name, and a family name back to its family.
 */
#include "pdf/TPdfFontType1.h"

#include "pdf/PdfFontNames.h"
#include "pdf/TPdfArray.h"
#include "pdf/TPdfValues.h"

namespace foliant {

TPdfFontType1::TPdfFontType1(TPdfDocument& doc, TPdfStandardFamily family, TFontStyles style, const TWidthArray* widths)
    : TPdfFontWinAnsi(doc, BaseFontName(family, style)), m_family(family) {
  TPdfDictionary& d = *Data();
  d.AddName("Subtype", "Type1");
  d.AddName("Encoding", "WinAnsiEncoding");
  // The range 32..255 is exactly the span of TWidthArray, whose 224 entries start at code 32; the
  // members are set to the same values as the dictionary entries.
  d.AddNumber("FirstChar", 32);
  d.AddNumber("LastChar", 255);
  FirstChar = 32;
  LastChar = 255;
  switch (family) {
    // The switch has no default, so a family value outside these three cases keeps the inherited
    // Ascent and Descent.
    case TPdfStandardFamily::Courier: Ascent = 833; Descent = -300; break;
    case TPdfStandardFamily::Helvetica: Ascent = 905; Descent = -212; break;
    case TPdfStandardFamily::Times: Ascent = 891; Descent = -216; break;
  }
  // Courier is fixed-pitch; the proportional faces need their published widths.
  DefaultWidth = 600;
  // Without a table, GetAnsiCharWidth gives DefaultWidth (600) for every code. With one, code c
  // reads entry c - 32, and the same 224 numbers also go into the dictionary as /Widths.
  if (widths != nullptr) {
    SetWidthArray(*widths);
    auto array = std::make_unique<TPdfArray>();
    for (const auto w : *widths) array->AddItem(std::make_unique<TPdfNumber>(w));
    d.AddItem("Widths", std::move(array), true);
  }
}

std::string TPdfFontType1::BaseFontName(TPdfStandardFamily family, TFontStyles style) {
  const bool bold = style & fsBold;
  const bool italic = style & fsItalic;
  // Times calls its regular style Roman and its slanted style Italic; e.g. bold alone gives
  // Times-Bold.
  if (family == TPdfStandardFamily::Times) {
    if (bold && italic) return "Times-BoldItalic";
    if (bold) return "Times-Bold";
    if (italic) return "Times-Italic";
    return "Times-Roman";
  }
  // Any family other than Times or Helvetica is named Courier. These two families use Oblique and
  // the bare name for regular, e.g. Courier bold and italic gives Courier-BoldOblique.
  std::string name = family == TPdfStandardFamily::Helvetica ? "Helvetica" : "Courier";
  if (bold && italic) return name + "-BoldOblique";
  if (bold) return name + "-Bold";
  if (italic) return name + "-Oblique";
  return name;
}

// Only whole family names match: "times" gives Times, while "Times-Roman" gives nullopt.
std::optional<TPdfStandardFamily> TPdfFontType1::FamilyFromName(std::string_view name) {
  if (pdffont::EqualsAsciiNoCase(name, "Helvetica")) return TPdfStandardFamily::Helvetica;
  if (pdffont::EqualsAsciiNoCase(name, "Times")) return TPdfStandardFamily::Times;
  if (pdffont::EqualsAsciiNoCase(name, "Courier")) return TPdfStandardFamily::Courier;
  return std::nullopt;
}

} // namespace foliant
