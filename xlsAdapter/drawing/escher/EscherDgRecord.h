#pragma once
// The drawing data (Dg, 0xF008) of one sheet's drawing: the instance is the drawing id;
// data: csp (number of shapes) and spidCur (the last shape id handed out).

#include "xlsAdapter/drawing/escher/EscherDataRecord.h"

namespace foliant {

class TEscherDgRecord final : public TEscherRecordWithCopy<TEscherDgRecord, TEscherDataRecord> {
public:
  // Registers in the drawing cache; a second Dg raises "Error loading Escher record.
  // Duplicated Dg".
  TEscherDgRecord(const TEscherRecordHeader& header, TEscherDwgGroupCache* groupCache, TEscherDwgCache* dwgCache,
                  TEscherContainerRecord* parent);
  // Frees the drawing's clusters in the Dgg (even while the whole drawing is freed).
  ~TEscherDgRecord() override;

  [[nodiscard]] static std::unique_ptr<TEscherDgRecord> CreateNew(std::uint32_t shapeCount, std::uint32_t drawingId,
                                                                  std::uint32_t firstShapeId,
                                                                  TEscherDwgGroupCache* groupCache,
                                                                  TEscherDwgCache* dwgCache,
                                                                  TEscherContainerRecord* parent);

  [[nodiscard]] std::uint32_t DrawingId() const { return m_header.Instance(); }
  [[nodiscard]] std::uint32_t ShapeCount() const { return GetCardinal(Data(), 0); }
  [[nodiscard]] std::uint32_t LastShapeId() const { return GetCardinal(Data(), 4); }
  // A new shape id from the Dgg (raises "Error loading Escher record" without a Dgg).
  [[nodiscard]] std::uint32_t NewShape();
  void ShapeRemoved();

protected:
  // The copy is a new drawing of the Dgg: its own id and first cluster, no shapes yet.
  void CopyFrom(TEscherRecord& source, const TEscherCopyArgs& args) override;

private:
  void SetDrawing(std::uint32_t shapeCount, std::uint32_t drawingId, std::uint32_t lastShapeId);

  // Clear while a copy has no drawing of its own yet: freeing it then must not free the
  // clusters of the drawing it was copied from.
  bool m_ownsDrawing = true;
};

} // namespace foliant
