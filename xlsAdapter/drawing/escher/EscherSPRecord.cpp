/*
 * Implements the shape record, whose data holds a 32-bit shape id at offset 0 and 32-bit flags at
 * offset 4. A new record enters the drawing cache's shape cache and becomes its parent shape
 * container's Sp. Freeing it reverses both. Unless the drawing itself is being freed, freeing also
 * tells the Dg and the solver. The m_counted flag ties the destructor's shape count to whether the
 * Dg ever handed this record an id.
 */
#include "xlsAdapter/drawing/escher/EscherSPRecord.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/drawing/escher/EscherCaches.h"
#include "xlsAdapter/drawing/escher/EscherDgRecord.h"
#include "xlsAdapter/drawing/escher/EscherSolverContainerRecord.h"
#include "xlsAdapter/drawing/escher/EscherSpContainerRecord.h"

namespace foliant {

TEscherSPRecord::TEscherSPRecord(const TEscherRecordHeader& header, TEscherDwgGroupCache* groupCache,
                                 TEscherDwgCache* dwgCache, TEscherContainerRecord* parent)
    : TEscherRecordWithCopy(header, groupCache, dwgCache, parent) {
  // The shape cache is optional; without a drawing cache or a shape cache, the record is simply
  // not tracked.
  if (dwgCache != nullptr && dwgCache->ShapeCache) {
    dwgCache->ShapeCache->Add(this);
  }
  // Only a shape container parent links the record as its Sp; any other parent leaves the record
  // unlinked.
  if (auto* shape = dynamic_cast<TEscherSpContainerRecord*>(parent)) {
    shape->SetSP(this);
  }
}

TEscherSPRecord::~TEscherSPRecord() {
  // While the drawing is being freed, the cache bookkeeping is skipped, but the container link
  // below is still cleared.
  if (!DrawingDestroying() && DwgCache() != nullptr) {
    TEscherDwgCache& cache = *DwgCache();
    // A copy that never received an id from the Dg must not lower the Dg's shape count.
    if (cache.Dg != nullptr && m_counted) {
      cache.Dg->ShapeRemoved();
    }
    if (cache.Solver != nullptr) {
      cache.Solver->ShapeDeleted(this);
    }
    if (cache.ShapeCache) {
      cache.ShapeCache->Remove(this);
    }
  }
  // The container is cleared only if it still points here, so a container already holding another
  // Sp keeps it.
  if (auto* shape = dynamic_cast<TEscherSpContainerRecord*>(Parent()); shape != nullptr && shape->SP() == this) {
    shape->SetSP(nullptr);
  }
}

std::unique_ptr<TEscherSPRecord> TEscherSPRecord::CreateNew(std::uint16_t pre, std::uint32_t flags,
                                                            std::uint32_t shapeId, TEscherDwgGroupCache* groupCache,
                                                            TEscherDwgCache* dwgCache,
                                                            TEscherContainerRecord* parent) {
  auto record =
      std::make_unique<TEscherSPRecord>(TEscherRecordHeader{pre, EscherType::Sp, 0}, groupCache, dwgCache, parent);
  TRecordData data(8, 0);
  SetCardinal(data, 0, shapeId);
  SetCardinal(data, 4, flags);
  record->SetData(std::move(data));
  return record;
}

// A record shorter than 4 bytes gives 0; a 6-byte one gives an id but Flags() returns 0.
std::uint32_t TEscherSPRecord::ShapeId() const { return Data().size() < 4 ? 0 : GetCardinal(Data(), 0); }

std::uint32_t TEscherSPRecord::Flags() const { return Data().size() < 8 ? 0 : GetCardinal(Data(), 4); }

void TEscherSPRecord::CopyFrom(TEscherRecord& source, const TEscherCopyArgs& args) {
  // The flag is cleared before copying, so a throw from the base copy or the raise below leaves a
  // record whose destructor calls no ShapeRemoved.
  m_counted = false;
  TEscherDataRecord::CopyFrom(source, args);
  if (args.DwgCache == nullptr || args.DwgCache->Dg == nullptr) {
    RaiseXls(TXlsMessage::ErrorLoadingEscher);
  }
  const std::uint32_t id = args.DwgCache->Dg->NewShape();
  m_counted = true;
  // A source shorter than 4 bytes keeps its data but is still counted, since NewShape was called.
  if (Data().size() >= 4) {
    SetCardinal(MutableData(), 0, id);
  }
}

} // namespace foliant
