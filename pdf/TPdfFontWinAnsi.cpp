/*
 * Splits text into runs written as code page 1252 literal strings and runs handed to a subclass's
 * ShowUnicodeRun. Each code written is recorded in a used set. When saving, WriteUsedWidths turns
 * that set into /FirstChar, /LastChar and /Widths, so text must be shown before it is called.
 */
#include "pdf/TPdfFontWinAnsi.h"

#include "pdf/PdfTextEncoding.h"
#include "pdf/TPdfCanvas.h"
#include "pdf/TPdfPage.h"
#include "pdf/TPdfWrite.h"

namespace foliant {

// Codes below 32 have no table entry; e.g. code 65 reads entry 33.
int TPdfFontWinAnsi::GetAnsiCharWidth(std::uint8_t code) const {
  if (code < 32 || !m_widths) return DefaultWidth;
  return (*m_widths)[code - 32];
}

void TPdfFontWinAnsi::ShowText(TPdfCanvas& canvas, std::u16string_view text, bool& nextLine) {
  const bool unicode = CanShowUnicode();
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = i;
    while (j < text.size() && (!unicode || pdftext::WinAnsiCode(text[j]) >= 0)) ++j;
    if (j > i) {
      showWinAnsiRun(canvas, text.substr(i, j - i), nextLine);
      i = j;
      continue;
    }
    while (j < text.size() && pdftext::WinAnsiCode(text[j]) < 0) ++j;
    ShowUnicodeRun(canvas, text.substr(i, j - i), nextLine);
    i = j;
  }
}

void TPdfFontWinAnsi::SelectForWinAnsiRun(TPdfCanvas& canvas) {
  canvas.SetPDFFont(this, canvas.GetPage().FontSize());
}

void TPdfFontWinAnsi::showWinAnsiRun(TPdfCanvas& canvas, std::u16string_view run, bool& nextLine) {
  SelectForWinAnsiRun(canvas);
  std::string bytes;
  bytes.reserve(run.size());
  for (const char16_t c : run) {
    int code = pdftext::WinAnsiCode(c);
    if (code < 0) code = '?';
    if (code == 160) code = 32;  // a no-break space draws as a space
    // The code is recorded after both substitutions, so a no-break space marks 32 as used and an
    // unmapped character marks '?'.
    AddUsedWinAnsiChar(static_cast<std::uint8_t>(code));
    bytes += static_cast<char>(code);
  }
  TPdfWrite& w = canvas.Contents();
  w.Add('(').AddEscaped(bytes).Add(')');
  CloseTextRun(w, nextLine);
}

void TPdfFontWinAnsi::WriteUsedWidths() {
  int first = -1;
  int last = -1;
  for (int code = 32; code < 256; ++code) {
    if (!m_used.test(static_cast<std::size_t>(code))) continue;
    if (first < 0) first = code;
    last = code;
  }
  // With no used code from 32 up, the dictionary keeps whatever range and widths it already had.
  if (first < 0) return;
  FirstChar = first;
  LastChar = last;
  std::string widths = "[";
  for (int code = first; code <= last; ++code) {
    // Gaps inside the used range get 0; e.g. only codes 65 and 67 used gives FirstChar 65,
    // LastChar 67 and "[w65 0 w67 ]".
    widths += m_used.test(static_cast<std::size_t>(code)) ? std::to_string(GetAnsiCharWidth(static_cast<std::uint8_t>(code))) : "0";
    widths += ' ';
  }
  widths += ']';
  Data()->AddNumber("FirstChar", first);
  Data()->AddNumber("LastChar", last);
  Data()->AddRawText("Widths", widths);
}

} // namespace foliant
