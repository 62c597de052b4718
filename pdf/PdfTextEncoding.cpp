/*
 * Thin wrappers over the platform's code page 1252 tables, and a range test for characters whose
 * PDFDocEncoding byte equals their code page 1252 byte.
 */
#include "pdf/PdfTextEncoding.h"

#include "platform/base/CodePages.h"

namespace foliant::pdftext {

int WinAnsiCodeAbove7F(char16_t c) { return codepage::unicodeToCp1252(c); }

char16_t WinAnsiToUnicode(std::uint8_t code) { return codepage::cp1252ToUnicode(code, 0xFFFD); }

bool ReadsSameInPdfDocEncoding(char16_t c) {
  if (c == 0x09 || c == 0x0A || c == 0x0D) return true;
  if (c >= 0x20 && c <= 0x7E) return true;
  return c >= 0xA1 && c <= 0xFF && c != 0xAD;
}

} // namespace foliant::pdftext
