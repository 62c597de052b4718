// Fonts, text operators and external objects of the canvas.
#include "pdf/TPdfCanvas.h"

#include "pdf/EPdfError.h"
#include "pdf/PdfFontNames.h"
#include "pdf/PdfTextEncoding.h"
#include "pdf/TPdfDocument.h"
#include "pdf/TPdfFont.h"
#include "pdf/TPdfFontProvider.h"
#include "pdf/TPdfFontType1.h"
#include "pdf/TPdfPage.h"
#include "pdf/TPdfValues.h"
#include "pdf/TPdfWrite.h"
#include "platform/base/Utf16.h"
#include "platform/gfx/LogFont.h"

#include <array>
#include <utility>

namespace foliant {
namespace {

// The standard family that stands in for a face when standard fonts replace TrueType ones.
std::optional<TPdfStandardFamily> replacedByStandardFont(std::string_view name) {
  // Matches either the standard name or its TrueType counterpart, ignoring ASCII case. For
  // example, "courier new" yields FamilyFromName("Courier"), and any other face yields nullopt.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kPairs = {
      {{"Helvetica", "Arial"}, {"Courier", "Courier New"}, {"Times", "Times New Roman"}}};
  for (const auto& [standard, trueType] : kPairs)
    if (pdffont::EqualsAsciiNoCase(name, standard) || pdffont::EqualsAsciiNoCase(name, trueType)) return TPdfFontType1::FamilyFromName(standard);
  return std::nullopt;
}

} // namespace

// BT and ET bracket a text object; the text operators below belong between them.
void TPdfCanvas::BeginText() { op("BT\n"); }
void TPdfCanvas::EndText() { op("ET\n"); }
// T* moves to the start of the next line using the current leading.
void TPdfCanvas::MoveToNextLine() { op("T*\n"); }

// Td offsets the start of the current line by (x, y) in text space.
void TPdfCanvas::MoveTextPoint(double x, double y) { numbersOp({x, y}, "Td\n"); }

void TPdfCanvas::SetTextMatrix(double a, double b, double c, double d, double x, double y) {
  // Tm replaces the text matrix and the line matrix; it does not concatenate.
  numbersOp({a, b, c, d, x, y}, "Tm\n");
}

void TPdfCanvas::SetWordSpace(double width) {
  TPdfWrite* w = writer();
  // The page remembers the word space, so repeating the same value emits nothing. The page is
  // updated before writing so the next call sees the new value.
  if (w == nullptr || width == m_page->WordSpace()) return;
  m_page->SetWordSpace(width);
  w->AddRealSpaced(width).Add("Tw\n");
}

void TPdfCanvas::SetHorizontalScaling(double percent) {
  TPdfWrite* w = writer();
  if (w == nullptr) return;
  const double before = m_page->HorizontalScaling();
  m_page->SetHorizontalScaling(percent);
  // The stored value is compared after setting, and that stored value, not `percent`, is what gets
  // written.
  if (m_page->HorizontalScaling() == before) return;
  w->AddReal(m_page->HorizontalScaling()).Add(" Tz\n");
}

void TPdfCanvas::SetFontAndSize(std::string_view resourceName, double size) {
  // Writes Tf alone, without the page's font state or resource entry; the resource name must
  // already exist on the page.
  if (TPdfWrite* w = writer()) w->Add('/').AddName(resourceName).Add(' ').AddRealSpaced(size).Add("Tf\n");
}

void TPdfCanvas::SetPDFFont(TPdfFont* font, double size) {
  TPdfWrite* w = writer();
  if (w == nullptr || font == nullptr) return;
  // Skipped only when both font and size match the page's current ones.
  if (m_page->Font() == font && m_page->FontSize() == size) return;
  m_page->SetFontSize(size);
  // The font enters the page's /Font resources under its short name once. Without a font list, no
  // resource is added.
  if (m_pageFontList != nullptr && !m_pageFontList->HasKey(font->ShortName()))
    m_pageFontList->AddReference(font->ShortName(), *font->Data());
  SetFontAndSize(font->ShortName(), size);
  // The page's font is recorded only after Tf is written.
  m_page->SetFont(font);
}

TPdfFont* TPdfCanvas::SetFont(std::string_view name, double size, TFontStyles style, int charSet, int familyIndex,
                              bool fixedWidth) {
  TPdfFont* font = nullptr;
  // Replacement applies only when the font is also to be selected (familyIndex < 0) and the option
  // is on. For example, "Arial" with fsBold gives bold Helvetica.
  const auto standard = familyIndex < 0 && m_doc.FontOptions().StandardFontsReplace ? replacedByStandardFont(name)
                                                                                    : std::nullopt;
  if (standard) {
    // Only the bold and italic bits pass to the standard font here; the branch at 86 passes the
    // style unmasked.
    font = &m_doc.GetStandardFont(*standard, style & (fsBold | fsItalic));
  } else if (TPdfFontProvider* provider = m_doc.FontProvider()) {
    // A null result from the provider is returned as is and selects nothing, since SetPDFFont
    // ignores null.
    font = provider->FontFor(m_doc, name, style, charSet, familyIndex, fixedWidth);
  } else if (const auto family = TPdfFontType1::FamilyFromName(name)) {
    font = &m_doc.GetStandardFont(*family, style);
  } else {
    // Reached only with no replacement, no provider and a name that is no standard family.
    throw EPdfInvalidValue("SetFont: no font for \"" + std::string(name) + "\"");
  }
  // With a family index the font is only resolved, not selected on the page.
  if (familyIndex < 0) SetPDFFont(font, size);
  return font;
}

TPdfFont* TPdfCanvas::SetFontFromLogFont(const LogFont& logFont, double size) {
  // Consecutive text records mostly share their font.
  if (m_lastLogFont && m_lastLogFontResult != nullptr && *m_lastLogFont == logFont) {
    SetPDFFont(m_lastLogFontResult, size);
    return m_lastLogFontResult;
  }
  // The low two bits of pitchAndFamily hold the pitch.
  const bool fixedWidth = (logFont.pitchAndFamily & 3) == FIXED_PITCH;
  std::string key = logFont.faceName;
  // The NUL keeps the face name from running into the weight digits. For example, Arial, weight
  // 700, italic, variable pitch, charSet 0 gives "Arial\0" "700" "i" "v" followed by the charset
  // byte.
  key += '\0';
  key += std::to_string(logFont.weight);
  key += logFont.italic ? 'i' : 'r';
  key += fixedWidth ? 'f' : 'v';
  key += static_cast<char>(logFont.charSet);
  auto it = m_fontsByLogFont.find(key);
  if (it == m_fontsByLogFont.end()) {
    const TFontStyles style = (logFont.bold() ? fsBold : 0) | (logFont.italic ? fsItalic : 0);
    // May throw; nothing is cached then. With -1 it also selects the font, so the SetPDFFont below
    // is a no-op in that case.
    TPdfFont* font = SetFont(logFont.faceName, size, style, logFont.charSet, -1, fixedWidth);
    it = m_fontsByLogFont.emplace(std::move(key), font).first;
  }
  SetPDFFont(it->second, size);
  // The last-font cache is updated only after a font was found.
  m_lastLogFont = logFont;
  m_lastLogFontResult = it->second;
  return it->second;
}

void TPdfCanvas::ShowText(std::u16string_view text, bool nextLine) {
  // Empty text writes nothing, even without a font.
  if (writer() == nullptr || text.empty()) return;
  TPdfFont* font = m_page->Font();
  if (font == nullptr) throw EPdfInvalidOperation("ShowText: no font selected");
  // The font encodes the text and writes the operators through this canvas.
  font->ShowText(*this, text, nextLine);
}

void TPdfCanvas::ShowTextUtf8(std::string_view text, bool nextLine) { ShowText(utf8ToUtf16(text), nextLine); }

void TPdfCanvas::ShowGlyphs(std::span<const std::uint16_t> glyphs) {
  if (writer() == nullptr || glyphs.empty()) return;
  TPdfFont* font = m_page->Font();
  if (font == nullptr) throw EPdfInvalidOperation("ShowGlyphs: no font selected");
  font->ShowGlyphs(*this, glyphs);
}

// Font widths are in thousandths of the size. For example, width 500 at size 12 gives 6 points.
// Character spacing, word spacing and horizontal scaling are not included.
double TPdfCanvas::TextWidth(std::u16string_view text) const {
  if (m_page == nullptr || m_page->Font() == nullptr) return 0;
  return m_page->Font()->TextWidth(text) * m_page->FontSize() / 1000.0;
}

void TPdfCanvas::PrepareXObject(std::string_view name) {
  const TPdfXObjectEntry* entry = m_doc.GetXObject(name);
  // The name must already be registered with the document.
  if (entry == nullptr) throw EPdfInvalidValue("DrawXObject: unknown " + std::string(name));
  TPdfDictionary* resources = GetPage().GetResources("XObject");
  if (resources == nullptr) throw EPdfInvalidValue("DrawXObject: no XObject");
  // The page resource is a reference to the object number, added once per page.
  if (!resources->HasKey(name)) resources->AddItem(name, std::make_unique<TPdfVirtualObject>(entry->ObjectNumber));
}

void TPdfCanvas::ExecuteXObject(std::string_view name) {
  // Only emits Do; PrepareXObject must have run so the name resolves in the page's resources.
  if (TPdfWrite* w = writer()) w->Add('/').AddName(name).Add(" Do\n");
}

void TPdfCanvas::DrawXObject(double x, double y, double width, double height, std::string_view name) {
  PrepareXObject(name);
  GSave();
  // The object is drawn in a unit square, so this cm maps it onto the box. For example, (50, 50,
  // 200, 100) gives "200 0 0 100 50 50 cm". The q/Q pair confines the change.
  ConcatToCTM(width, 0, 0, height, x, y);
  ExecuteXObject(name);
  GRestore();
}

void TPdfCanvas::DrawXObjectClipped(double x, double y, double width, double height, double clipX, double clipY,
                                    double clipWidth, double clipHeight, std::string_view name) {
  PrepareXObject(name);
  GSave();
  // The clip is set before cm, so the clip rectangle is in the unscaled page coordinates.
  Rectangle(clipX, clipY, clipWidth, clipHeight);
  Clip();
  // The clip takes effect when the path is ended, and nothing gets painted.
  NewPath();
  m_pathMode = false;
  ConcatToCTM(width, 0, 0, height, x, y);
  ExecuteXObject(name);
  GRestore();
}

} // namespace foliant
