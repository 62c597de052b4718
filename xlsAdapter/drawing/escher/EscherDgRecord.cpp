/*
 * Manages a sheet drawing's Dg record. Its header instance carries the drawing id, and its 8 data
 * bytes hold the shape count and the last shape id. New shape ids come from the workbook's Dgg,
 * reached through the group cache, which RequireDgg demands. The record registers itself in the
 * drawing cache when constructed and unregisters when destroyed, also freeing its clusters in the
 * Dgg while it owns a drawing. Copying takes a fresh drawing from the Dgg instead of sharing the
 * source's id.
 */
#include "xlsAdapter/drawing/escher/EscherDgRecord.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/drawing/escher/EscherCaches.h"
#include "xlsAdapter/drawing/escher/EscherDggRecord.h"

namespace foliant {
namespace {

TEscherDggRecord& RequireDgg(TEscherDwgGroupCache* groupCache) {
  if (groupCache == nullptr || groupCache->Dgg == nullptr) {
    RaiseXls(TXlsMessage::ErrorLoadingEscher);
  }
  return *groupCache->Dgg;
}

} // namespace

TEscherDgRecord::TEscherDgRecord(const TEscherRecordHeader& header, TEscherDwgGroupCache* groupCache,
                                 TEscherDwgCache* dwgCache, TEscherContainerRecord* parent)
    : TEscherRecordWithCopy(header, groupCache, dwgCache, parent) {
  // Without a drawing cache there is no registration and no duplicate check.
  if (dwgCache != nullptr) {
    if (dwgCache->Dg != nullptr) {
      RaiseXls(TXlsMessage::EscherDuplicatedDg);
    }
    dwgCache->Dg = this;
  }
}

TEscherDgRecord::~TEscherDgRecord() {
  // Runs only while the Dgg is still reachable; the Dgg's destructor clears the cache pointer.
  if (m_ownsDrawing && DwgGroupCache() != nullptr && DwgGroupCache()->Dgg != nullptr) {
    DwgGroupCache()->Dgg->RemoveDrawing(DrawingId());
  }
  // Clears the cache entry only if it still points at this record.
  if (DwgCache() != nullptr && DwgCache()->Dg == this) {
    DwgCache()->Dg = nullptr;
  }
}

void TEscherDgRecord::SetDrawing(std::uint32_t shapeCount, std::uint32_t drawingId, std::uint32_t lastShapeId) {
  // The drawing id is cut to 16 bits to fit in the header instance.
  m_header.SetInstance(static_cast<std::uint16_t>(drawingId));
  TRecordData data(8, 0);
  foliant::SetCardinal(data, 0, shapeCount);
  foliant::SetCardinal(data, 4, lastShapeId);
  SetData(std::move(data));
}

std::unique_ptr<TEscherDgRecord> TEscherDgRecord::CreateNew(std::uint32_t shapeCount, std::uint32_t drawingId,
                                                            std::uint32_t firstShapeId,
                                                            TEscherDwgGroupCache* groupCache,
                                                            TEscherDwgCache* dwgCache,
                                                            TEscherContainerRecord* parent) {
  auto record = std::make_unique<TEscherDgRecord>(TEscherRecordHeader{0x0000, EscherType::Dg, 0}, groupCache,
                                                  dwgCache, parent);
  // Stores firstShapeId + 1. For example, first id 1024 gives LastShapeId 1025, which NewShapeId
  // still maps to cluster 0 (1025 / 1024 - 1).
  record->SetDrawing(shapeCount, drawingId, firstShapeId + 1);
  return record;
}

std::uint32_t TEscherDgRecord::NewShape() {
  TEscherDggRecord& dgg = RequireDgg(DwgGroupCache());
  // The shape count goes up before the Dgg hands out the id, and the new id becomes LastShapeId.
  IncCardinal(MutableData(), 0, 1);
  const std::uint32_t id = dgg.NewShapeId(DrawingId(), LastShapeId());
  foliant::SetCardinal(MutableData(), 4, id);
  return id;
}

void TEscherDgRecord::ShapeRemoved() {
  // A record shorter than 4 bytes has no count to lower, but the Dgg's total still drops.
  if (Data().size() >= 4) {
    IncCardinal(MutableData(), 0, -1);
  }
  if (DwgGroupCache() != nullptr && DwgGroupCache()->Dgg != nullptr) {
    DwgGroupCache()->Dgg->ShapeRemoved();
  }
}

void TEscherDgRecord::CopyFrom(TEscherRecord& source, const TEscherCopyArgs& args) {
  // Stays false until NewDrawing succeeds. If RequireDgg or NewDrawing raises, the destructor
  // skips RemoveDrawing for the drawing id copied from the source.
  m_ownsDrawing = false;
  TEscherDataRecord::CopyFrom(source, args);
  std::uint32_t drawingId = 0;
  std::uint32_t firstShapeId = 0;
  RequireDgg(DwgGroupCache()).NewDrawing(drawingId, firstShapeId);
  m_ownsDrawing = true;
  // The copied count and last id are replaced: the shape count becomes 0 and the id comes from the
  // new cluster.
  SetDrawing(0, drawingId, firstShapeId + 1);
}

} // namespace foliant
