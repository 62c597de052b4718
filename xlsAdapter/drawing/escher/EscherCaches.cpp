/*
 * Per-drawing caches of pointers into the Escher tree: anchors, shapes, OBJ data and OPT records.
 * TEscherDwgCache creates and destroys all four together and forwards batch begin and end to each
 * of them. The shape cache is sorted by shape id only when a lookup needs it.
 */
#include "xlsAdapter/drawing/escher/EscherCaches.h"

#include "xlsAdapter/drawing/escher/EscherClientAnchorRecord.h"
#include "xlsAdapter/drawing/escher/EscherSPRecord.h"

namespace foliant {

void TEscherAnchorCache::AdjustAnchors(const TAnchorChange& change) {
  for (TEscherClientAnchorRecord* anchor : m_items) {
    // Applies the same change to every cached anchor.
    anchor->AdjustAnchor(change);
  }
}

void TEscherShapeCache::Add(TEscherSPRecord* record) {
  TEscherRecordCache::Add(record);
  // Adding may break the order, so the next Find sorts again.
  m_sorted = false;
}

void TEscherShapeCache::Sort() {
  // Stable, so shapes with equal ids keep the order in which they were added.
  std::stable_sort(m_items.begin(), m_items.end(),
                   [](const TEscherSPRecord* a, const TEscherSPRecord* b) { return a->ShapeId() < b->ShapeId(); });
  m_sorted = true;
}

bool TEscherShapeCache::Find(std::uint32_t shapeId, std::size_t& index) {
  if (!m_sorted) {
    Sort();
  }
  // The index is where the id is or would go: ids 2, 5, 9 searched for 6 give index 2 and false.
  const auto found = std::lower_bound(m_items.begin(), m_items.end(), shapeId,
                                      [](const TEscherSPRecord* item, std::uint32_t id) { return item->ShapeId() < id; });
  index = static_cast<std::size_t>(found - m_items.begin());
  return found != m_items.end() && (*found)->ShapeId() == shapeId;
}

void TEscherDwgCache::CreateCaches() {
  AnchorCache = std::make_unique<TEscherAnchorCache>();
  ShapeCache = std::make_unique<TEscherShapeCache>();
  ObjCache = std::make_unique<TEscherObjCache>();
  OPTCache = std::make_unique<TEscherOPTCache>();
}

void TEscherDwgCache::DestroyCaches() {
  AnchorCache.reset();
  ShapeCache.reset();
  ObjCache.reset();
  OPTCache.reset();
}

void TEscherDwgCache::BeginBatch() {
  // Only AnchorCache is tested, since CreateCaches and DestroyCaches set or clear all four
  // together.
  if (AnchorCache) {
    AnchorCache->BeginBatch();
    ShapeCache->BeginBatch();
    ObjCache->BeginBatch();
    OPTCache->BeginBatch();
  }
}

void TEscherDwgCache::EndBatch() {
  if (AnchorCache) {
    AnchorCache->EndBatch();
    ShapeCache->EndBatch();
    ObjCache->EndBatch();
    OPTCache->EndBatch();
  }
}

} // namespace foliant
