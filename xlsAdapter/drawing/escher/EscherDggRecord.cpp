/*
 * Keeps the workbook's shape-id allocation in the Dgg data: four 32-bit fields followed by one
 * 8-byte entry per cluster of 1024 ids. NewDrawing picks the next drawing id and gives it a
 * cluster. NewShapeId hands out ids from a drawing's current cluster and calls NewCluster when
 * that cluster is missing, foreign or full. RemoveDrawing marks a drawing's clusters free so
 * TakeCluster can reuse them before growing the data. The record registers itself in the group
 * cache, which is where Dg records find it.
 */
#include "xlsAdapter/drawing/escher/EscherDggRecord.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/drawing/escher/EscherCaches.h"

#include <algorithm>

namespace foliant {
namespace {

constexpr std::size_t kDggFixedSize = 16;
constexpr std::uint32_t kClusterSize = 1024;

} // namespace

TEscherDggRecord::TEscherDggRecord(const TEscherRecordHeader& header, TEscherDwgGroupCache* groupCache,
                                   TEscherDwgCache* dwgCache, TEscherContainerRecord* parent)
    : TEscherRecordWithCopy(header, groupCache, dwgCache, parent) {
  if (groupCache != nullptr) {
    if (groupCache->Dgg != nullptr) {
      RaiseXls(TXlsMessage::EscherDuplicatedDgg);
    }
    groupCache->Dgg = this;
  }
}

TEscherDggRecord::~TEscherDggRecord() {
  if (DwgGroupCache() != nullptr && DwgGroupCache()->Dgg == this) {
    DwgGroupCache()->Dgg = nullptr;
  }
}

std::unique_ptr<TEscherDggRecord> TEscherDggRecord::CreateNew(TEscherDwgGroupCache* groupCache,
                                                              TEscherDwgCache* dwgCache,
                                                              TEscherContainerRecord* parent) {
  auto record = std::make_unique<TEscherDggRecord>(TEscherRecordHeader{0x0000, EscherType::Dgg, 0}, groupCache,
                                                   dwgCache, parent);
  TRecordData data(kDggFixedSize, 0);
  SetCardinal(data, 0, 2);
  SetCardinal(data, 4, 1);
  record->SetData(std::move(data));
  return record;
}

std::size_t TEscherDggRecord::ClusterCount() const {
  // Data shorter than the fixed part has no clusters, and a tail under 8 bytes is ignored; for
  // example, 34 bytes give (34 - 16) / 8 = 2.
  return Data().size() < kDggFixedSize ? 0 : (Data().size() - kDggFixedSize) / 8;
}

void TEscherDggRecord::AddToField(std::size_t offset, std::int64_t delta) {
  IncCardinal(MutableData(), offset, delta);
}

std::uint32_t TEscherDggRecord::TakeCluster(std::int64_t freeCluster, std::uint32_t drawingId, std::uint32_t used) {
  std::size_t cluster = 0;
  if (freeCluster >= 0) {
    cluster = static_cast<std::size_t>(freeCluster);
  } else {
    // A record shorter than its fixed part is padded first, so the new cluster lands where
    // the count says it is.
    TRecordData data = Data();
    // Grows the data to exactly one entry past the current count. For example, 10 bytes become 24
    // with cluster 0, and 32 bytes become 40 with cluster 2.
    data.resize(kDggFixedSize + ClusterCount() * 8 + 8, 0);
    // Read before SetData, so this is the old count, which is also the index of the appended
    // entry.
    cluster = ClusterCount();
    SetData(std::move(data));
    // cidcl grows only when an entry is appended; reusing a free slot leaves it as it is.
    AddToField(4, 1);
  }
  SetCardinal(MutableData(), 16 + cluster * 8, drawingId);
  SetCardinal(MutableData(), 20 + cluster * 8, used);
  // Cluster k yields first id (k + 1) * 1024: cluster 0 gives 1024, and cluster 2 gives 3072.
  return static_cast<std::uint32_t>((cluster + 1) * kClusterSize);
}

void TEscherDggRecord::NewDrawing(std::uint32_t& drawingId, std::uint32_t& firstShapeId) {
  std::uint32_t highest = 0;
  std::int64_t firstFree = -1;
  // The new id is one above the highest remaining owner, so a freed drawing id comes back only
  // when no cluster has a higher owner.
  for (std::size_t k = 0; k < ClusterCount(); ++k) {
    const std::uint32_t owner = ClusterDrawing(k);
    highest = std::max(highest, owner);
    if (owner == 0 && firstFree < 0) {
      firstFree = static_cast<std::int64_t>(k);
    }
  }
  drawingId = highest + 1;
  firstShapeId = TakeCluster(firstFree, drawingId, 0);
  // cdgSaved counts one more drawing.
  AddToField(12, 1);
}

void TEscherDggRecord::NewCluster(std::uint32_t drawingId, std::uint32_t& firstShapeId) {
  std::int64_t ownLast = -1;
  for (std::size_t k = 0; k < ClusterCount(); ++k) {
    if (ClusterDrawing(k) == drawingId) {
      ownLast = static_cast<std::int64_t>(k);
    }
  }
  std::int64_t free = -1;
  // Scans from the end down to the drawing's last cluster (or down to 0 when it has none) and
  // takes the highest free slot; if none is found, a new entry is appended.
  for (std::int64_t k = static_cast<std::int64_t>(ClusterCount()) - 1; k >= std::max<std::int64_t>(ownLast, 0); --k) {
    if (ClusterDrawing(static_cast<std::size_t>(k)) == 0) {
      free = k;
      break;
    }
  }
  // Starts with used 1, because the cluster's first id goes straight back to NewShapeId as the new
  // shape id.
  firstShapeId = TakeCluster(free, drawingId, 1);
}

std::uint32_t TEscherDggRecord::NewShapeId(std::uint32_t drawingId, std::uint32_t lastShapeId) {
  // Finds the cluster from the last id: 2050 / 1024 - 1 = 1. An id below 1024 gives -1, which
  // forces a new cluster.
  const std::int64_t k = static_cast<std::int64_t>(lastShapeId / kClusterSize) - 1;
  std::uint32_t id = 0;
  if (k >= 0 && static_cast<std::size_t>(k) < ClusterCount() && ClusterDrawing(static_cast<std::size_t>(k)) == drawingId &&
      ClusterUsed(static_cast<std::size_t>(k)) < kClusterSize) {
    const auto cluster = static_cast<std::size_t>(k);
    // The next id is the cluster base plus the ids used; for example, cluster 1 with 5 used gives
    // 2048 + 5 = 2053.
    id = static_cast<std::uint32_t>((cluster + 1) * kClusterSize) + ClusterUsed(cluster);
    AddToField(20 + cluster * 8, 1);
  } else {
    NewCluster(drawingId, id);
  }
  AddToField(8, 1);
  // Keeps spidMax one above the highest id handed out.
  if (id + 1 > ShapeIdMax()) {
    SetCardinal(MutableData(), 0, id + 1);
  }
  return id;
}

void TEscherDggRecord::RemoveDrawing(std::uint32_t drawingId) {
  if (Data().size() < kDggFixedSize) {
    return;
  }
  for (std::size_t k = 0; k < ClusterCount(); ++k) {
    if (ClusterDrawing(k) == drawingId) {
      SetCardinal(MutableData(), 16 + k * 8, 0);
    }
  }
  // cdgSaved drops by one on each call that gets past the size check.
  AddToField(12, -1);
}

void TEscherDggRecord::ShapeRemoved() {
  if (Data().size() >= kDggFixedSize) {
    AddToField(8, -1);
  }
}

} // namespace foliant
