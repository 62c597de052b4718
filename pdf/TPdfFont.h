#pragma once
// A font of the document, as the canvas sees it.
//
// The canvas knows fonts only through this interface: it selects one on the page (the
// resource name and dictionary), asks it to write a run of text in the content stream,
// and asks for widths. The standard Type1 fonts implement it here; the TrueType fonts
// (WinAnsi font plus Unicode companion, with fallback faces) implement it in the font
// module, which may switch between its own PDF fonts through TPdfCanvas::SetPDFFont
// while it writes a run.

#include "pdf/TPdfDictionaryWrapper.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace foliant {

class TPdfCanvas;
class TPdfDocument;
class TPdfWrite;

class TPdfFont : public TPdfDictionaryWrapper {
public:
  // Creates the font dictionary (/Type /Font /BaseFont name) in the cross-reference
  // table. TPdfDocument::RegisterFont then takes the font and gives it its short name.
  TPdfFont(TPdfDocument& doc, std::string name);

  [[nodiscard]] TPdfDocument& Doc() const { return m_doc; }
  // The /BaseFont name.
  [[nodiscard]] const std::string& Name() const { return m_name; }
  // The resource name used by "Tf": "F" and the font's index in the document ("F0", "F1", ...).
  [[nodiscard]] const std::string& ShortName() const { return m_shortName; }
  void SetShortName(std::string name);

  std::int32_t FirstChar = 0;
  std::int32_t LastChar = 0;
  std::uint16_t DefaultWidth = 0;  // 1/1000 em
  std::int32_t Ascent = 0;         // 1/1000 em
  std::int32_t Descent = 0;        // 1/1000 em
  bool Unicode = false;            // a Type0 companion addressed by glyph number
  std::int32_t TrueTypeFontsIndex = 0;  // family index + 1 in the document's list; 0 when not TrueType

  [[nodiscard]] virtual bool IsTrueType() const { return false; }
  // The width of a code page 1252 byte in 1/1000 em.
  [[nodiscard]] virtual int GetAnsiCharWidth(std::uint8_t code) const { return 0; }
  // The width of a UTF-16 text in 1/1000 em (characters the font lacks included as the
  // font draws them).
  [[nodiscard]] virtual double TextWidth(std::u16string_view text);
  // Writes the operators that show `text` at the page's current font size: one or more
  // string runs, each closed by " Tj\n", or by " '\n" for the first one when `nextLine`
  // is set (which is then cleared). The page font must be this font or its companion.
  virtual void ShowText(TPdfCanvas& canvas, std::u16string_view text, bool& nextLine) = 0;
  // Text given as glyph numbers; fonts without glyph addressing write nothing.
  virtual void ShowGlyphs(TPdfCanvas& canvas, std::span<const std::uint16_t> glyphs) {}
  // Completes the dictionaries once every page is written (widths, descendants, maps).
  virtual void PrepareForSaving() {}

protected:
  // Changes the /BaseFont name (a subset font gets its tag once the file is finished).
  void SetName(std::string name);
  // " '\n" for the first run of a call that asked for a new line, " Tj\n" otherwise.
  static void CloseTextRun(TPdfWrite& w, bool& nextLine);

private:
  TPdfDocument& m_doc;
  std::string m_name;
  std::string m_shortName;
};

} // namespace foliant
