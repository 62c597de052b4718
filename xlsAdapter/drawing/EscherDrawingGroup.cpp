/*
 * Builds and keeps the workbook's drawing-group Escher tree. Feed creates the root from the first
 * record's header, then lets that root load each record's bytes in turn. AddRecord and
 * LoadFromStream send records through Feed, and LoadFinished checks that a tree that was begun was
 * also completed. SaveToStream and TotalSize plan the same split with the drawing-group record id,
 * so the planned size matches the bytes written. Every record in the tree shares the two caches
 * owned here, so the caches must stay alive as long as the tree does.
 */
#include "xlsAdapter/drawing/EscherDrawingGroup.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/drawing/DrawingRecords.h"
#include "xlsAdapter/drawing/EscherTreeIO.h"
#include "xlsAdapter/drawing/escher/EscherBStoreRecord.h"
#include "xlsAdapter/drawing/escher/EscherContainerRecord.h"
#include "xlsAdapter/drawing/escher/EscherDggRecord.h"
#include "xlsAdapter/drawing/escher/EscherOPTRecord.h"
#include "xlsAdapter/drawing/escher/EscherSplitMenuRecord.h"
#include "xlsAdapter/records/RecordFactory.h"

namespace foliant {

TEscherDrawingGroup::TEscherDrawingGroup() = default;

TEscherDrawingGroup::~TEscherDrawingGroup() { Clear(); }

void TEscherDrawingGroup::Clear() { m_root.reset(); }

// Position restarts at 0 for each record's bytes. Only the first record creates the root, which
// consumes its 8-byte header; later records continue loading the same root. A root that is already
// loaded means a second tree, so it is rejected.
void TEscherDrawingGroup::Feed(std::span<const std::uint8_t> bytes) {
  std::size_t position = 0;
  if (!m_root) {
    m_root = CreateTreeRoot(bytes, position, &m_groupCache, &m_emptyCache);
  } else if (m_root->IsLoaded()) {
    RaiseXls(TXlsMessage::ErrorReadingRecords);
  }
  m_root->Load(bytes, position);
}

void TEscherDrawingGroup::AddRecord(std::unique_ptr<TBaseRecord> record) {
  // Any other record class is rejected before its bytes reach the tree.
  if (dynamic_cast<TDrawingGroupRecord*>(record.get()) == nullptr) {
    RaiseXls(TXlsMessage::ErrorReadingRecords);
  }
  Feed(JoinRecordData(*record));
}

void TEscherDrawingGroup::LoadFinished() {
  if (m_root && !m_root->IsLoaded()) {
    RaiseXls(TXlsMessage::ErrorReadingRecords);
  }
}

void TEscherDrawingGroup::LoadFromStream(TXlsByteSource& stream, TRecordHeader& header,
                                         std::unique_ptr<TBaseRecord> first) {
  // Only an empty group may load from a stream; a tree that was already begun raises.
  if (m_root) {
    RaiseXls(TXlsMessage::ErrorReadingRecords);
  }
  AddRecord(std::move(first));
  // The first record creates the root, and more records are read until the root reports itself
  // loaded.
  while (!m_root->IsLoaded()) {
    AddRecord(CreateRecordFromStream(stream, header));
  }
}

void TEscherDrawingGroup::SaveToStream(TXlsByteSink& stream) {
  if (m_root) {
    SaveEscherTree(*m_root, kDrawingGroupRecordId, stream);
  }
}

std::int64_t TEscherDrawingGroup::TotalSize() const {
  return m_root ? PlannedTreeSize(*m_root, kDrawingGroupRecordId) : 0;
}

void TEscherDrawingGroup::EnsureDrawingGroup() {
  if (!m_root) {
    m_root = TEscherPlainContainerRecord::CreateNew(EscherType::DggContainer, &m_groupCache, &m_emptyCache, nullptr);
  }
  // The root may come from a loaded file, so it is checked to be a container before children are
  // added to it.
  auto* root = dynamic_cast<TEscherContainerRecord*>(m_root.get());
  if (root == nullptr) {
    RaiseXls(TXlsMessage::ErrorLoadingEscher);
  }
  // Each missing child is appended in turn, so a tree that lacks only some of them keeps its
  // existing children first.
  if (root->FindChild<TEscherDggRecord>() == nullptr) {
    root->Children().Add(TEscherDggRecord::CreateNew(&m_groupCache, &m_emptyCache, root));
  }
  if (root->FindChild<TEscherBStoreRecord>() == nullptr) {
    root->Children().Add(TEscherBStoreRecord::CreateNew(&m_groupCache, &m_emptyCache, root));
  }
  if (root->FindChild<TEscherOPTRecord>() == nullptr) {
    root->Children().Add(TEscherOPTRecord::CreateDrawingGroupDefaults(&m_groupCache, &m_emptyCache, root));
  }
  if (root->FindChild<TEscherSplitMenuRecord>() == nullptr) {
    root->Children().Add(TEscherSplitMenuRecord::CreateNew(&m_groupCache, &m_emptyCache, root));
  }
}

TEscherDrawingGroup* AsEscherDrawingGroup(TDrawingGroup* group) { return dynamic_cast<TEscherDrawingGroup*>(group); }

} // namespace foliant
