/*
 * Holds one worksheet's Escher drawing: the tree in m_root and, in m_cache, the Dg record,
 * patriarch, solver and the lists of anchors, pictures and client data that its records are built
 * against. LoadFromStream builds the tree from MSODRAWING bytes, pausing whenever the tree asks
 * for an OBJ or TXO record and resuming with the bytes after it. SaveToStream and TotalSize write
 * and size the tree again. CopyFrom clones a whole drawing, and the static helpers climb from any
 * record to its top-level shape to remove or copy that shape alone.
 */
#include "xlsAdapter/drawing/Drawing.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/drawing/DrawingRecords.h"
#include "xlsAdapter/drawing/EscherDrawingGroup.h"
#include "xlsAdapter/drawing/EscherTreeIO.h"
#include "xlsAdapter/drawing/client/MsObj.h"
#include "xlsAdapter/drawing/client/TXO.h"
#include "xlsAdapter/drawing/escher/EscherClientDataRecord.h"
#include "xlsAdapter/drawing/escher/EscherContainerRecord.h"
#include "xlsAdapter/drawing/escher/EscherOPTRecord.h"
#include "xlsAdapter/drawing/escher/EscherSolverContainerRecord.h"
#include "xlsAdapter/drawing/escher/EscherSpgrContainerRecord.h"
#include "xlsAdapter/records/RecordFactory.h"

#include <vector>

namespace foliant {
namespace {

// Frees a drawing's records without the one-by-one bookkeeping of single removals.
void FreeTree(std::unique_ptr<TEscherRecord>& root, TEscherDwgCache& cache) {
  // Destroying is true only while the tree is freed, so single removals made later do their full
  // bookkeeping again.
  cache.Destroying = true;
  root.reset();
  cache.Destroying = false;
}

// Only the TextBox kind gets a TXO; the loading loop calls this with any kind other than None and
// gets an MsObj for the rest.
std::unique_ptr<TBaseClientData> MakeClientData(TClientDataKind kind) {
  if (kind == TClientDataKind::TextBox) {
    return std::make_unique<TTXO>();
  }
  return std::make_unique<TMsObj>();
}

} // namespace

TDrawing::TDrawing(TDrawingGroup* group, TSST* sst) : m_group(AsEscherDrawingGroup(group)), m_sst(sst) {}

// m_cache is declared after m_root and so is destroyed first; freeing the tree here keeps the
// cache alive while its records go.
TDrawing::~TDrawing() { Clear(); }

// The tree goes before the caches, and Dg, Solver and Patriarch are reset because they point into
// the freed tree.
void TDrawing::Clear() {
  FreeTree(m_root, m_cache);
  m_cache.DestroyCaches();
  m_cache.MaxObjId = 0;
  m_cache.Dg = nullptr;
  m_cache.Solver = nullptr;
  m_cache.Patriarch = nullptr;
}

TEscherDrawingGroup* TDrawing::DrawingGroup() const { return m_group; }

TEscherDrawingGroup& TDrawing::RequireDrawingGroup() const {
  if (m_group == nullptr) {
    throw EExcelException("DrawingGroup can't be nil");
  }
  return *m_group;
}

// Loads once: a tree already present raises, so a reload needs Clear first. Each pass of the loop
// resumes the tree on a fresh byte run from position 0, and the loop ends only when the tree is
// complete and wants no client data.
void TDrawing::LoadFromStream(TXlsByteSource& stream, TRecordHeader& header, std::unique_ptr<TBaseRecord> first) {
  TEscherDrawingGroup& group = RequireDrawingGroup();
  if (m_root) {
    RaiseXls(TXlsMessage::ErrorReadingRecords);
  }
  m_cache.MaxObjId = 0;
  m_cache.CreateCaches();
  std::vector<std::uint8_t> bytes = JoinRecordData(*first);
  first.reset();
  std::size_t position = 0;
  m_root = CreateTreeRoot(bytes, position, group.GetRecordCache(), &m_cache);
  m_root->Load(bytes, position);
  for (;;) {
    const TClientDataKind kind = m_root->NeedsClientData();
    if (kind == TClientDataKind::None && m_root->IsLoaded()) {
      break;
    }
    // A record may only be read once the current byte run is used up; leftover bytes mean the tree
    // and the records disagree, such as an OBJ asked for in the middle of an MSODRAWING.
    const bool usedUp = position == bytes.size();
    if (kind != TClientDataKind::None) {
      if (!usedUp) {
        RaiseXls(TXlsMessage::ErrorReadingRecords);
      }
      std::unique_ptr<TBaseRecord> record = CreateRecordFromStream(stream, header);
      std::unique_ptr<TBaseClientData> clientData = MakeClientData(kind);
      if (!clientData->TakesRecord(*record)) {
        RaiseXls(TXlsMessage::UnsupportedDrawingRecord);
      }
      clientData->LoadFromStream(stream, header, std::move(record), m_sst);
      // Escher bytes that follow the client data come in a CONTINUE after it; without one the next
      // pass gets an empty run, and the tree asks for more through the other branch.
      std::unique_ptr<TContinueRecord> trailing = clientData->TakeTrailingContinue();
      m_root->AttachClientData(std::move(clientData));
      bytes = trailing ? JoinRecordData(*trailing) : std::vector<std::uint8_t>();
    } else {
      // The Escher bytes go on in the next MSODRAWING record.
      if (!usedUp) {
        RaiseXls(TXlsMessage::ErrorReadingRecords);
      }
      std::unique_ptr<TBaseRecord> record = CreateRecordFromStream(stream, header);
      if (dynamic_cast<TDrawingRecord*>(record.get()) == nullptr) {
        RaiseXls(TXlsMessage::ErrorReadingRecords);
      }
      bytes = JoinRecordData(*record);
    }
    position = 0;
    m_root->Load(bytes, position);
  }
  m_cache.ShapeCache->Sort();
  if (m_cache.Solver != nullptr) {
    m_cache.Solver->FixPointers();
  }
}

void TDrawing::SaveToStream(TXlsByteSink& stream) {
  if (m_root) {
    SaveEscherTree(*m_root, kDrawingRecordId, stream);
  }
}

std::int64_t TDrawing::TotalSize() const { return m_root ? PlannedTreeSize(*m_root, kDrawingRecordId) : 0; }

// Caches are made only when the source had them (AnchorCache marks that); a source without a tree
// leaves this drawing empty but with those caches.
void TDrawing::CopyFrom(const TDrawing& source, const TSheetMeasure* sheet) {
  Clear();
  if (source.m_cache.AnchorCache) {
    m_cache.CreateCaches();
  }
  if (!source.m_root) {
    return;
  }
  {
    const TCopyLinkScope links(source.m_root.get());
    // Zero offsets keep every object in place; the clones are built against m_cache, and its shape
    // list is sorted after the link scope ends.
    m_root = source.m_root->Clone(TEscherCopyArgs{&m_cache, 0, 0, sheet});
  }
  if (m_cache.ShapeCache) {
    m_cache.ShapeCache->Sort();
  }
  if (m_cache.Solver != nullptr && source.m_cache.Solver != nullptr) {
    m_cache.Solver->CheckMaxRuid(source.m_cache.Solver->MaxRuid());
  }
  // The copied objects keep their ids, so new ones must be numbered after them.
  m_cache.MaxObjId = source.m_cache.MaxObjId;
}

// A linear scan returning the first record with that id; none when the caches were never made.
TEscherClientDataRecord* TDrawing::FindObjId(std::uint16_t id) const {
  if (!m_cache.ObjCache) {
    return nullptr;
  }
  for (TEscherClientDataRecord* record : m_cache.ObjCache->All()) {
    if (record->GetId() == id) {
      return record;
    }
  }
  return nullptr;
}

// emplace leaves an existing key alone, so the first of equal ids wins, as in FindObjId; one pass
// replaces a scan per lookup.
std::unordered_map<std::uint16_t, TEscherClientDataRecord*> TDrawing::ObjIdIndex() const {
  std::unordered_map<std::uint16_t, TEscherClientDataRecord*> index;
  if (m_cache.ObjCache) {
    for (TEscherClientDataRecord* record : m_cache.ObjCache->All()) {
      index.emplace(record->GetId(), record);
    }
  }
  return index;
}

// Climbs parents until the one above is the patriarch. Example: a client data record inside a
// shape container under the patriarch returns that container; the patriarch itself climbs to the
// root, whose parent is null, and raises. An ancestor that is not a container raises too.
TEscherContainerRecord* TDrawing::TopLevelShape(const TEscherRecord& record) {
  const TEscherDwgCache* cache = record.DwgCache();
  const TEscherContainerRecord* patriarch = cache != nullptr ? cache->Patriarch : nullptr;
  if (patriarch == nullptr) {
    RaiseXls(TXlsMessage::ErrorLoadingEscher);
  }
  const TEscherRecord* current = &record;
  while (current->Parent() != nullptr && current->Parent() != patriarch) {
    current = current->Parent();
  }
  auto* shape = dynamic_cast<TEscherContainerRecord*>(const_cast<TEscherRecord*>(current));
  if (current->Parent() != patriarch || shape == nullptr) {
    RaiseXls(TXlsMessage::ErrorLoadingEscher);
  }
  return shape;
}

void TDrawing::RemoveShape(const TEscherRecord& record) {
  TEscherContainerRecord* shape = TopLevelShape(record);
  shape->Parent()->Children().Remove(shape);
}

// Static: the shape is copied against the record's own drawing cache and appended to its own
// patriarch. CopiedTo is read after Clone, inside the link scope, to get the record's clone; the
// result is null when that clone is not a client data record.
TEscherClientDataRecord* TDrawing::CopyShape(TEscherClientDataRecord& record, std::int32_t rowOffset,
                                             std::int32_t colOffset, const TSheetMeasure* sheet) {
  TEscherContainerRecord* shape = TopLevelShape(record);
  const TCopyLinkScope links(shape);
  std::unique_ptr<TEscherRecord> copy = shape->Clone(TEscherCopyArgs{record.DwgCache(), rowOffset, colOffset, sheet});
  auto* copied = dynamic_cast<TEscherClientDataRecord*>(record.CopiedTo());
  shape->Parent()->Children().Add(std::move(copy));
  return copied;
}

} // namespace foliant
