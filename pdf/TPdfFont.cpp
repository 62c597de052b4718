/*
 * Provides the parts every font shares: the constructor registers the font dictionary in the
 * document's cross-reference table, and the setters keep /BaseFont and /Name in step with the
 * stored names.
 */
#include "pdf/TPdfFont.h"

#include "pdf/PdfTextEncoding.h"
#include "pdf/TPdfDocument.h"
#include "pdf/TPdfWrite.h"
#include "pdf/TPdfXref.h"

namespace foliant {

TPdfFont::TPdfFont(TPdfDocument& doc, std::string name) : m_doc(doc), m_name(std::move(name)) {
  SetData(doc.Xref().Add(std::make_unique<TPdfDictionary>(&doc.Xref())));
  Data()->AddName("Type", "Font");
  Data()->AddName("BaseFont", m_name);
}

void TPdfFont::SetName(std::string name) {
  m_name = std::move(name);
  Data()->AddName("BaseFont", m_name);
}

void TPdfFont::SetShortName(std::string name) {
  m_shortName = std::move(name);
  Data()->AddName("Name", m_shortName);
}

double TPdfFont::TextWidth(std::u16string_view text) {
  double sum = 0;
  for (const char16_t c : text) {
    // Characters outside code page 1252 (a negative code) are measured as '?'; each UTF-16 unit is
    // looked up alone, so a surrogate pair counts as two '?' widths.
    const int code = pdftext::WinAnsiCode(c);
    sum += GetAnsiCharWidth(static_cast<std::uint8_t>(code < 0 ? '?' : code));
  }
  return sum;
}

void TPdfFont::CloseTextRun(TPdfWrite& w, bool& nextLine) {
  // The ' operator moves to the next line before showing its string, so the flag is cleared to
  // keep later runs on the same line.
  if (nextLine) {
    w.Add(" '\n");
    nextLine = false;
  } else {
    w.Add(" Tj\n");
  }
}

} // namespace foliant
