#pragma once
// A simple font with /WinAnsiEncoding: text is written as literal strings of code page
// 1252 bytes, and the codes used are collected for the width table.

#include "pdf/TPdfFont.h"

#include <array>
#include <bitset>
#include <optional>

namespace foliant {

class TPdfFontWinAnsi : public TPdfFont {
public:
  using TWidthArray = std::array<std::uint16_t, 224>;  // codes 32..255

  using TPdfFont::TPdfFont;

  // DefaultWidth for codes below 32 or without a width table.
  [[nodiscard]] int GetAnsiCharWidth(std::uint8_t code) const override;
  void SetWidthArray(const TWidthArray& widths) { m_widths = widths; }
  [[nodiscard]] bool HasWidthArray() const { return m_widths.has_value(); }

  void AddUsedWinAnsiChar(std::uint8_t code) { m_used.set(code); }
  [[nodiscard]] const std::bitset<256>& WinAnsiUsed() const { return m_used; }

  // Literal runs for the characters code page 1252 holds; the others go to
  // ShowUnicodeRun when the font can draw them (CanShowUnicode), else appear as "?".
  void ShowText(TPdfCanvas& canvas, std::u16string_view text, bool& nextLine) override;

protected:
  // True when ShowUnicodeRun draws characters outside code page 1252.
  [[nodiscard]] virtual bool CanShowUnicode() const { return false; }
  virtual void ShowUnicodeRun(TPdfCanvas& canvas, std::u16string_view run, bool& nextLine) {}
  // Selects this font on the page (at the page font size) before a literal run.
  virtual void SelectForWinAnsiRun(TPdfCanvas& canvas);
  // /FirstChar and /LastChar as the lowest and highest code used (from 32 on), and
  // /Widths with the width of every used code and 0 for the others. Nothing when unused.
  void WriteUsedWidths();

private:
  void showWinAnsiRun(TPdfCanvas& canvas, std::u16string_view run, bool& nextLine);

  std::optional<TWidthArray> m_widths;
  std::bitset<256> m_used;
};

} // namespace foliant
