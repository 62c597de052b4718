#pragma once
// The workbook's drawing group as an Escher tree (MSODRAWINGGROUP records): the Dgg with
// the shape-id clusters of every drawing, the picture store and the defaults. The globals
// hand over each MSODRAWINGGROUP record as they read it; the tree is written back split
// into MSODRAWINGGROUP and CONTINUE records of at most 8224 bytes.
//
// Install it in the globals before loading (TWorkbookGlobals::SetDrawingGroup). The sheets'
// drawings refer to its caches, so it must outlive them.

#include "xlsAdapter/drawing/escher/EscherCaches.h"
#include "xlsAdapter/globals/DrawingGroup.h"

#include <memory>
#include <span>

namespace foliant {

class TEscherContainerRecord;
class TEscherRecord;
class TXlsByteSource;
struct TRecordHeader;

class TEscherDrawingGroup final : public TDrawingGroup {
public:
  TEscherDrawingGroup();
  ~TEscherDrawingGroup() override;

  // Frees the tree.
  void Clear() override;
  // Goes on loading the tree from the next MSODRAWINGGROUP record. A record after the tree
  // is complete (a second tree) raises "Error reading Excel records. File invalid".
  void AddRecord(std::unique_ptr<TBaseRecord> record) override;
  // A tree that was begun but not completed raises "Error reading Excel records. File
  // invalid".
  void LoadFinished() override;
  // Loads the tree from First and the MSODRAWINGGROUP records after it in the stream.
  void LoadFromStream(TXlsByteSource& stream, TRecordHeader& header, std::unique_ptr<TBaseRecord> first);
  void SaveToStream(TXlsByteSink& stream) override;
  // Bytes SaveToStream writes (0 without a tree).
  [[nodiscard]] std::int64_t TotalSize() const override;
  [[nodiscard]] bool HasRecords() const override { return m_root != nullptr; }

  // Makes the tree when missing, then adds what it lacks, in this order: the Dgg, the
  // picture store, the default properties and the split menu colours.
  void EnsureDrawingGroup();
  [[nodiscard]] TEscherDwgGroupCache* GetRecordCache() { return &m_groupCache; }
  [[nodiscard]] TEscherRecord* Root() const { return m_root.get(); }

private:
  void Feed(std::span<const std::uint8_t> bytes);

  std::unique_ptr<TEscherRecord> m_root;
  TEscherDwgGroupCache m_groupCache;
  // The group tree's drawing cache: shared by its records, every field empty.
  TEscherDwgCache m_emptyCache;
};

// The drawing group of the globals as an Escher tree, or none when they keep bytes only.
[[nodiscard]] TEscherDrawingGroup* AsEscherDrawingGroup(TDrawingGroup* group);

} // namespace foliant
