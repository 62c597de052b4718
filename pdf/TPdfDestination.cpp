/*
 * Turns a destination into the PDF destination array. The page object number is fixed at
 * construction. Type, four coordinates and zoom are kept as plain fields and are only turned into
 * PDF objects when GetValue runs.
 */
#include "pdf/TPdfDestination.h"

#include "pdf/EPdfError.h"
#include "pdf/TPdfArray.h"
#include "pdf/TPdfCanvas.h"
#include "pdf/TPdfDocument.h"
#include "pdf/TPdfPage.h"
#include "pdf/TPdfText.h"
#include "pdf/TPdfValues.h"

namespace foliant {
namespace {

constexpr const char* kTypeNames[] = {"XYZ", "Fit", "FitH", "FitV", "FitR", "FitB", "FitBH", "FitBV"};

// An unset coordinate is written as null.
std::unique_ptr<TPdfObject> coordinate(std::int32_t v) {
  // Values below -100 are written as null and any other value as an integer.
  if (v < -100) return std::make_unique<TPdfNull>();
  return std::make_unique<TPdfNumber>(v);
}

} // namespace

// Taken from the canvas's current page when the destination is made, not when it is written.
TPdfDestination::TPdfDestination(TPdfDocument& doc) : m_pageNumber(doc.Canvas().GetPage().ObjectNumber()) {}

// at() throws std::out_of_range for an index outside 0..3.
void TPdfDestination::SetValue(int index, std::int32_t value) { m_values.at(static_cast<std::size_t>(index)) = value < 0 ? -1 : value; }

void TPdfDestination::SetZoom(double zoom) {
  // An unchanged zoom returns before the range checks.
  if (zoom == m_zoom) return;
  if (zoom < 0) throw EPdfInvalidValue("Zoom<0");
  if (zoom > 10) throw EPdfInvalidValue("Zoom>10");
  m_zoom = zoom;
}

std::unique_ptr<TPdfArray> TPdfDestination::GetValue() const {
  auto a = std::make_unique<TPdfArray>();
  a->AddItem(std::make_unique<TPdfVirtualObject>(m_pageNumber));
  // kTypeNames is indexed by the type value, so its order must match TPdfDestinationType.
  a->AddItem(std::make_unique<TPdfName>(kTypeNames[m_type]));
  const auto left = m_values[0], top = m_values[1], right = m_values[2], bottom = m_values[3];
  switch (m_type) {
    case dtXYZ:
      a->AddItem(coordinate(left));
      a->AddItem(coordinate(top));
      // A zoom of 0 in an XYZ array tells the viewer to keep its current zoom.
      a->AddItem(std::make_unique<TPdfReal>(m_zoom < 0 ? 0 : m_zoom));
      break;
    case dtFitH:
    case dtFitBH: a->AddItem(coordinate(top)); break;
    case dtFitV:
    case dtFitBV: a->AddItem(coordinate(left)); break;
    case dtFitR:
      // FitR takes its values as left, bottom, right, top.
      a->AddItem(coordinate(left));
      a->AddItem(coordinate(bottom));
      a->AddItem(coordinate(right));
      a->AddItem(coordinate(top));
      break;
    case dtFit:
    case dtFitB: break;
  }
  return a;
}

} // namespace foliant
