/*
 * A page dictionary that also holds the text state used while drawing. The size setters rewrite
 * /MediaBox so that it always matches the stored width and height.
 */
#include "pdf/TPdfPage.h"

#include "pdf/EPdfError.h"
#include "pdf/TPdfArray.h"
#include "pdf/TPdfDocument.h"
#include "pdf/TPdfXref.h"

#include <algorithm>

namespace foliant {

TPdfPage::TPdfPage(TPdfDocument& doc, int width, int height)
    : TPdfDictionary(&doc.Xref()), m_doc(doc), m_width(width), m_height(height) {
  // Page dictionaries are held back by the direct save and written at the end of the file.
  SetSaveAtTheEnd(true);
  setMediaBox();
}

// A 595 x 842 page gives [0 0 595 842].
void TPdfPage::setMediaBox() { AddItem("MediaBox", TPdfArray::FromInts({0, 0, m_width, m_height})); }

void TPdfPage::SetPageWidth(int width) {
  m_width = width;
  setMediaBox();
}

void TPdfPage::SetPageHeight(int height) {
  m_height = height;
  setMediaBox();
}

TPdfDictionary* TPdfPage::GetResources(std::string_view name) const {
  const auto* resources = ValueAs<TPdfDictionary>("Resources");
  // Null when the page has no /Resources or no sub-dictionary named `name`.
  return resources != nullptr ? resources->ValueAs<TPdfDictionary>(name) : nullptr;
}

void TPdfPage::SetFontSize(double size) {
  // The negated test also rejects NaN, since every comparison with NaN is false.
  if (!(size >= 0 && size <= 2000)) throw EPdfInvalidValue("SetFontSize");
  m_fontSize = size;
}

void TPdfPage::SetWordSpace(double value) {
  if (!(value >= 0)) throw EPdfInvalidValue("SetWordSpace");
  m_wordSpace = value;
}

// 5 becomes 10, and 500 becomes 300.
void TPdfPage::SetHorizontalScaling(double percent) { m_horizontalScaling = std::clamp(percent, 10.0, 300.0); }

} // namespace foliant
