#pragma once
// A destination: a page and a view of it (only XYZ is made by the program).

#include <array>
#include <cstdint>
#include <memory>

namespace foliant {

class TPdfArray;
class TPdfDocument;

enum TPdfDestinationType : std::uint8_t { dtXYZ = 0, dtFit, dtFitH, dtFitV, dtFitR, dtFitB, dtFitBH, dtFitBV };

class TPdfDestination {
public:
  // On the document's current page; without one EPdfInvalidOperation "GetPage".
  explicit TPdfDestination(TPdfDocument& doc);

  // The number of the page's dictionary (the page itself may be written and freed already).
  [[nodiscard]] std::int32_t PageObjectNumber() const { return m_pageNumber; }
  [[nodiscard]] TPdfDestinationType DestinationType() const { return m_type; }
  void SetDestinationType(TPdfDestinationType type) { m_type = type; }
  // Index 0 left, 1 top, 2 right, 3 bottom; a negative value stores -1 (unset).
  void SetValue(int index, std::int32_t value);
  [[nodiscard]] std::int32_t Value(int index) const { return m_values.at(static_cast<std::size_t>(index)); }
  [[nodiscard]] double Zoom() const { return m_zoom; }
  // 0..10; below 0 raises "Zoom<0", above 10 "Zoom>10".
  void SetZoom(double zoom);

  // The destination array: page reference, type name and the type's values.
  [[nodiscard]] std::unique_ptr<TPdfArray> GetValue() const;

private:
  std::int32_t m_pageNumber;
  TPdfDestinationType m_type = dtXYZ;
  std::array<std::int32_t, 4> m_values{-1, -1, -1, -1};
  double m_zoom = 1.0;
};

} // namespace foliant
