#pragma once
// A shape's client anchor (0xF010): the 18 bytes of a TClientAnchor. It keeps the corners'
// distances from the sheet's edges, measured when the anchor is set or loaded, so that an
// object that must not move or resize keeps its place when rows, columns or their sizes
// change. An anchor shorter than 18 bytes is kept as read and never moved.

#include "xlsAdapter/drawing/ClientAnchor.h"
#include "xlsAdapter/drawing/escher/EscherDataRecord.h"

namespace foliant {

class TSheetMeasure;

class TEscherClientAnchorRecord final
    : public TEscherRecordWithCopy<TEscherClientAnchorRecord, TEscherDataRecord> {
public:
  // Enters the anchor cache and links itself into its shape container.
  TEscherClientAnchorRecord(const TEscherRecordHeader& header, TEscherDwgGroupCache* groupCache,
                            TEscherDwgCache* dwgCache, TEscherContainerRecord* parent);
  ~TEscherClientAnchorRecord() override;

  [[nodiscard]] static std::unique_ptr<TEscherClientAnchorRecord> CreateNew(const TClientAnchor& anchor,
                                                                            const TSheetMeasure* sheet,
                                                                            TEscherDwgGroupCache* groupCache,
                                                                            TEscherDwgCache* dwgCache,
                                                                            TEscherContainerRecord* parent);

  // All zero for an anchor too short to hold one.
  [[nodiscard]] TClientAnchor GetAnchor() const;
  // Stores the anchor and measures its corners against Sheet.
  void SetAnchor(const TClientAnchor& anchor, const TSheetMeasure* sheet);
  [[nodiscard]] std::uint16_t Row() const { return GetAnchor().Row1; }
  [[nodiscard]] int Placement() const { return GetAnchor().Flag & 3; }

  // With a sheet and a placement other than 0: the corners' distances from the edges.
  void SaveAnchorPosition(const TSheetMeasure* sheet);
  // With a sheet: placements 1 and 2 keep their size from the top-left corner, placement 3
  // goes back to its saved corners.
  void RestoreAnchorPosition(const TSheetMeasure* sheet);
  // Moves the corners for rows or columns inserted or deleted on the drawing's own sheet.
  void AdjustAnchor(const TAnchorChange& change) override;
  // Placement 0 or 2 and inside the rows and columns given (for copies).
  [[nodiscard]] bool IsInsideForCopy(std::int32_t firstRow, std::int32_t lastRow, std::int32_t lastCol,
                                     std::int32_t firstCol) const;
  // Placement 0 and inside (deleted with the cells).
  [[nodiscard]] bool IsInsideForDelete(std::int32_t firstRow, std::int32_t lastRow, std::int32_t lastCol,
                                       std::int32_t firstCol) const;

protected:
  // The copy keeps the saved distances and moves its corners by the offsets; then the
  // original restores its own position.
  void CopyFrom(TEscherRecord& source, const TEscherCopyArgs& args) override;

private:
  [[nodiscard]] bool Valid() const;
  void Store(const TClientAnchor& anchor);
  [[nodiscard]] bool Inside(std::int32_t firstRow, std::int32_t lastRow, std::int32_t lastCol,
                            std::int32_t firstCol) const;

  std::int64_t m_savedX1 = 0;
  std::int64_t m_savedX2 = 0;
  std::int64_t m_savedY1 = 0;
  std::int64_t m_savedY2 = 0;
};

} // namespace foliant
