#pragma once
// An installed TrueType face as PDF fonts: a simple font with /WinAnsiEncoding for every
// character code page 1252 holds, and, made on first need, a companion Type0 font
// (/Identity-H over a /CIDFontType2 descendant, with /W and /ToUnicode) that draws the
// other characters by glyph number. Characters the face lacks are drawn in a fallback
// face, in a run of their own; right-to-left and complex-script lines are shaped
// (platform/gfx/TextShaping.h). Both fonts collect what they draw; widths, maps and the
// embedded font program (always for a face with a companion, else when asked) are written
// when the file is finished.

#include "pdf/TPdfFontWinAnsi.h"
#include "platform/base/FontSpec.h"
#include "platform/gfx/LogFont.h"
#include "platform/gfx/TextShaping.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace foliant {

class FontFace;
class TPdfDictionary;
struct TextItem;

// One glyph to show. The first glyph of a span carries the characters the span stands for.
struct TPdfGlyph {
  std::uint16_t Glyph = 0;
  std::u16string Text;
  // 1/1000 em the next glyph moves back from this one's width (a TJ number): how much
  // shaping (kerning) shortened its advance.
  int Kerning = 0;
  // From 1 up: this glyph and the next ActualTextGlyphs - 1 stand together for `Text`,
  // given to readers as the /ActualText of marked content around them (a cluster whose
  // glyphs' own /ToUnicode texts do not read as its characters).
  std::size_t ActualTextGlyphs = 0;
};

class TPdfFontTrueType final : public TPdfFontWinAnsi {
public:
  // The WinAnsi font of `face` for family `familyIndex` of the document's list, registered
  // with the document. Its name is the face's PostScript-style name.
  static TPdfFontTrueType& Create(TPdfDocument& doc, int familyIndex, TFontStyles style, const LogFont& logFont,
                                  const FontFace& face);
  ~TPdfFontTrueType() override;

  [[nodiscard]] bool IsTrueType() const override { return true; }
  [[nodiscard]] TFontStyles Style() const { return m_style; }
  [[nodiscard]] const FontFace& Face() const { return m_face; }
  [[nodiscard]] const LogFont& GetLogFont() const { return m_logFont; }
  [[nodiscard]] bool FixedWidth() const { return m_fixedWidth; }
  // The WinAnsi font (itself for the WinAnsi font).
  [[nodiscard]] TPdfFontTrueType& WinAnsiFont() { return *m_winAnsiFont; }
  // The Unicode companion; nullptr until a character outside code page 1252 was drawn.
  [[nodiscard]] TPdfFontTrueType* UnicodeFont() const { return m_winAnsiFont->m_unicodeFont; }
  TPdfFontTrueType& CreateAssociatedUnicodeFont();
  [[nodiscard]] TPdfDictionary* FontDescriptor() const { return m_winAnsiFont->m_descriptor; }

  // The base font name of a face: the family name without blanks and characters outside
  // 33..126, with ",Bold", ",Italic" or ",BoldItalic"; a family name that is not plain ASCII
  // is replaced by the PostScript name of the face's 'name' table.
  static std::string GetPostScriptName(const std::string& family, TFontStyles style, const FontFace& face);

  // The glyph of a character in this face, recorded as used by the companion (which is
  // created first); 0 when the face lacks it.
  std::uint16_t FindOrAddUsedWideChar(char32_t c);
  // The width in 1/1000 em of a character as this font family draws it: WinAnsi widths for
  // code page 1252, glyph widths otherwise (in the fallback face for characters this face
  // lacks, 600 when no face has them).
  [[nodiscard]] int GetWideCharWidth(char32_t c) const;
  // A glyph given by number: recorded as used (with the character the face maps to it,
  // when any); 0 when the face has no such glyph.
  std::uint16_t GlyphFromGlyphIndex(std::uint16_t glyph);

  [[nodiscard]] double TextWidth(std::u16string_view text) override;
  void ShowText(TPdfCanvas& canvas, std::u16string_view text, bool& nextLine) override;
  void ShowGlyphs(TPdfCanvas& canvas, std::span<const std::uint16_t> glyphs) override;
  // Glyphs (shaped text): "<....> Tj" in the companion, spans in /ActualText.
  void ShowGlyphRun(TPdfCanvas& canvas, std::span<const TPdfGlyph> glyphs, bool& nextLine);
  void PrepareForSaving() override;

  // Width in 1/1000 em of a glyph: round(advance x 1000 / units per em).
  [[nodiscard]] int GlyphWidth(std::uint16_t glyph) const;
  // How much shaping shortened a shaped glyph's advance from its width, in 1/1000 em.
  [[nodiscard]] int kerningOf(const ShapedGlyph& glyph) const;

protected:
  [[nodiscard]] bool CanShowUnicode() const override { return true; }
  void ShowUnicodeRun(TPdfCanvas& canvas, std::u16string_view run, bool& nextLine) override;
  void SelectForWinAnsiRun(TPdfCanvas& canvas) override;

private:
  class GlyphRunWriter;

  TPdfFontTrueType(TPdfDocument& doc, std::string name, int familyIndex, TFontStyles style, const LogFont& logFont,
                   const FontFace& face, TPdfFontTrueType* winAnsiFont);
  void initWinAnsi();
  void initUnicode();
  void addDescriptor();
  // Records `glyph` as drawn (companion), with `text` as its characters when it has none yet.
  void markGlyphUsed(std::uint16_t glyph, std::u16string_view text);
  // Records a shaped glyph as drawn (companion) and returns its /ToUnicode text, fixed at its
  // first use: the character the face maps to it, else `text` (the characters a cluster of
  // this glyph alone stands for; empty for a glyph among others).
  const std::u16string& claimShapedGlyph(std::uint16_t glyph, std::u16string_view text);
  // Whether the companion's /ToUnicode text of `glyph` is `c`.
  [[nodiscard]] bool glyphReadsAs(std::uint16_t glyph, char32_t c) const;
  // The font of the fallback face that has all of `chars` where this face lacks some;
  // nullptr when none.
  TPdfFontTrueType* fallbackFontFor(std::u32string_view chars);
  // A line of right-to-left or complex script in visual order, each shaped piece in the
  // font of the face that shapes it; nullopt for a line that needs no shaping.
  struct ShapedLine;
  std::optional<ShapedLine> shapeLine(std::u16string_view text, bool rightToLeft);
  bool showShaped(TPdfCanvas& canvas, std::u16string_view text, bool& nextLine);
  // PDF/A-1 wants every character drawn from a real glyph: raises when a missing glyph is drawn.
  void refuseMissingGlyph() const;
  void prepareWinAnsiForSaving();
  void prepareUnicodeForSaving();
  [[nodiscard]] bool embedsFontProgram() const;
  void embedFontProgram();
  [[nodiscard]] std::string widthArray() const;
  [[nodiscard]] std::string toUnicodeCMap() const;
  void renameForSubset(const std::string& tag);

  TFontStyles m_style;
  const FontFace& m_face;
  LogFont m_logFont;
  bool m_fixedWidth = false;
  TPdfFontTrueType* m_winAnsiFont;
  TPdfFontTrueType* m_unicodeFont = nullptr;
  TPdfDictionary* m_descriptor = nullptr;
  // Companion: per glyph, whether drawn, and the characters it stands for.
  std::vector<bool> m_glyphUsed;
  std::unordered_map<std::uint16_t, std::u16string> m_glyphText;
  std::unordered_map<std::uint16_t, char32_t> m_charOfGlyph;  // built on first need
  [[nodiscard]] const std::unordered_map<std::uint16_t, char32_t>& charOfGlyph();
};

} // namespace foliant
