#pragma once
// The drawing group data (Dgg, 0xF006): shape-id bookkeeping for the whole workbook.
// Data: spidMax, cidcl (clusters + 1), cspSaved (shapes), cdgSaved (drawings), then 8 bytes
// per cluster: the owning drawing id (0 = free) and the ids used. Cluster k owns the shape
// ids (k + 1) x 1024 to (k + 1) x 1024 + 1023.

#include "xlsAdapter/drawing/escher/EscherDataRecord.h"

namespace foliant {

class TEscherDggRecord final : public TEscherRecordWithCopy<TEscherDggRecord, TEscherDataRecord> {
public:
  // Registers in the group cache; a second Dgg raises "Error loading Escher record.
  // Duplicated Dgg".
  TEscherDggRecord(const TEscherRecordHeader& header, TEscherDwgGroupCache* groupCache, TEscherDwgCache* dwgCache,
                   TEscherContainerRecord* parent);
  ~TEscherDggRecord() override;

  // spidMax 2, cidcl 1, no shapes, drawings or clusters.
  [[nodiscard]] static std::unique_ptr<TEscherDggRecord> CreateNew(TEscherDwgGroupCache* groupCache,
                                                                   TEscherDwgCache* dwgCache,
                                                                   TEscherContainerRecord* parent);

  // A new drawing with its first cluster.
  void NewDrawing(std::uint32_t& drawingId, std::uint32_t& firstShapeId);
  // Another cluster for a drawing whose clusters are full.
  void NewCluster(std::uint32_t drawingId, std::uint32_t& firstShapeId);
  // The next shape id of the drawing after LastShapeId.
  [[nodiscard]] std::uint32_t NewShapeId(std::uint32_t drawingId, std::uint32_t lastShapeId);
  // Every cluster of the drawing becomes free.
  void RemoveDrawing(std::uint32_t drawingId);
  void ShapeRemoved();

  [[nodiscard]] std::uint32_t ShapeIdMax() const { return GetCardinal(Data(), 0); }
  [[nodiscard]] std::uint32_t ClusterIdCount() const { return GetCardinal(Data(), 4); }
  [[nodiscard]] std::uint32_t ShapesSaved() const { return GetCardinal(Data(), 8); }
  [[nodiscard]] std::uint32_t DrawingsSaved() const { return GetCardinal(Data(), 12); }
  [[nodiscard]] std::size_t ClusterCount() const;
  [[nodiscard]] std::uint32_t ClusterDrawing(std::size_t cluster) const { return GetCardinal(Data(), 16 + cluster * 8); }
  [[nodiscard]] std::uint32_t ClusterUsed(std::size_t cluster) const { return GetCardinal(Data(), 20 + cluster * 8); }

private:
  // Takes a cluster for the drawing (a free one when Free is given, else a new one at the
  // end) and returns its first shape id.
  std::uint32_t TakeCluster(std::int64_t freeCluster, std::uint32_t drawingId, std::uint32_t used);
  void AddToField(std::size_t offset, std::int64_t delta);
};

} // namespace foliant
