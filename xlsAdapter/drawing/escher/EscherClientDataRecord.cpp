/*
 * Ties a client data or client text box record to the BIFF record it owns (OBJ or TXO). The record
 * joins the drawing's object cache when built and receives its client data through
 * AttachClientData, which keeps the drawing's highest object id current. It writes that data right
 * after its own bytes and counts it in the split plan. Copies clone the client data and renumber
 * it when they stay in the same drawing.
 */
#include "xlsAdapter/drawing/escher/EscherClientDataRecord.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsByteStreams.h"
#include "xlsAdapter/drawing/client/TXO.h"
#include "xlsAdapter/drawing/escher/BreakList.h"
#include "xlsAdapter/drawing/escher/EscherCaches.h"
#include "xlsAdapter/globals/DrawingGroup.h"

namespace foliant {

TEscherClientDataRecord::TEscherClientDataRecord(const TEscherRecordHeader& header, TEscherDwgGroupCache* groupCache,
                                                 TEscherDwgCache* dwgCache, TEscherContainerRecord* parent)
    : TEscherDataRecord(header, groupCache, dwgCache, parent) {
  // Every client data record of a drawing with an object cache is listed there, text boxes
  // included.
  if (dwgCache != nullptr && dwgCache->ObjCache) {
    dwgCache->ObjCache->Add(this);
  }
}

TEscherClientDataRecord::~TEscherClientDataRecord() {
  // The link is shared with a note, so it is cleared first; the note then finds no record instead
  // of a freed one.
  if (m_link) {
    m_link->Record = nullptr;
  }
  if (!DrawingDestroying() && DwgCache() != nullptr && DwgCache()->ObjCache) {
    DwgCache()->ObjCache->Remove(this);
  }
}

std::unique_ptr<TEscherClientDataRecord> TEscherClientDataRecord::CreateNew(
    std::unique_ptr<TBaseClientData> clientData, TEscherDwgGroupCache* groupCache, TEscherDwgCache* dwgCache,
    TEscherContainerRecord* parent) {
  auto record = std::make_unique<TEscherClientDataRecord>(TEscherRecordHeader{0x0000, EscherType::ClientData, 0},
                                                          groupCache, dwgCache, parent);
  record->AttachClientData(std::move(clientData));
  return record;
}

std::unique_ptr<TEscherRecord> TEscherClientDataRecord::CreateCopy(TEscherDwgCache* dwgCache,
                                                                   TEscherContainerRecord* parent) const {
  // Only the header is copied here; the client data follows in CopyFrom.
  return std::make_unique<TEscherClientDataRecord>(Header(), DwgGroupCache(), dwgCache, parent);
}

TClientDataKind TEscherClientDataRecord::NeedsClientData() const {
  // Asks for client data of its kind only once its own bytes are loaded and nothing is attached
  // yet.
  return IsLoaded() && !m_clientData ? Kind() : TClientDataKind::None;
}

void TEscherClientDataRecord::AttachClientData(std::unique_ptr<TBaseClientData> clientData) {
  m_clientData = std::move(clientData);
  // MaxObjId only rises; attaching data with a lower id, or no data, leaves it as it was.
  if (m_clientData && DwgCache() != nullptr && m_clientData->GetId() > DwgCache()->MaxObjId) {
    DwgCache()->MaxObjId = m_clientData->GetId();
  }
}

void TEscherClientDataRecord::PlanSplit(std::int64_t& currentSize, std::int64_t& totalSize, TBreakList* breaks,
                                        std::int32_t& pendingId) const {
  TEscherDataRecord::PlanSplit(currentSize, totalSize, breaks, pendingId);
  // A record without client data (possible only in trees that carry none, like the drawing
  // group's) is an ordinary atom.
  if (m_clientData) {
    totalSize += m_clientData->TotalSize();
    pendingId = kDrawingRecordId;
  }
}

void TEscherClientDataRecord::SaveToStream(TXlsByteSink& stream, TBreakList& breaks) {
  TEscherDataRecord::SaveToStream(stream, breaks);
  if (m_clientData) {
    // The bytes the client data wrote are measured from the stream position and added to the break
    // list.
    const std::uint64_t before = stream.GetPosition();
    m_clientData->SaveToStream(stream);
    breaks.AddToZeroPos(static_cast<std::int64_t>(stream.GetPosition() - before));
  }
}

void TEscherClientDataRecord::AdjustAnchor(const TAnchorChange& change) {
  // Unlike the anchor, this makes no check for the drawing's own sheet; the client data gets the
  // whole change along with its sheet info.
  if (m_clientData && change.SheetInfo != nullptr) {
    m_clientData->AdjustForInsert(change.RowPos, change.RowCount, *change.SheetInfo, change.ColCount, change.ColPos);
  }
}

std::uint16_t TEscherClientDataRecord::GetId() const { return m_clientData ? m_clientData->GetId() : 0; }

std::shared_ptr<TClientDataLink> TEscherClientDataRecord::Link() {
  // The link is made on first request and kept, so every caller shares one link whose Record
  // points here until the destructor runs.
  if (!m_link) {
    m_link = std::make_shared<TClientDataLink>();
    m_link->Record = this;
  }
  return m_link;
}

void TEscherClientDataRecord::CopyFrom(TEscherRecord& source, const TEscherCopyArgs& args) {
  TEscherDataRecord::CopyFrom(source, args);
  const auto& original = static_cast<const TEscherClientDataRecord&>(source);
  // Without client data on the original, the copy stays a bare record.
  if (!original.m_clientData) {
    return;
  }
  m_clientData = original.m_clientData->Clone();
  // Only a copy into the same drawing gets a new id from MaxObjId; a copy into another drawing
  // keeps the original's id.
  if (args.DwgCache != nullptr && args.DwgCache == original.DwgCache()) {
    m_clientData->RenumberId(args.DwgCache->MaxObjId);
  }
  // The cloned data are then shifted by the copy's row and column offsets.
  m_clientData->AdjustForCopy(args.RowOffset, args.ColOffset);
}

std::unique_ptr<TEscherClientTextBoxRecord> TEscherClientTextBoxRecord::CreateNew(std::unique_ptr<TBaseClientData> text,
                                                                                  TEscherDwgGroupCache* groupCache,
                                                                                  TEscherDwgCache* dwgCache,
                                                                                  TEscherContainerRecord* parent) {
  auto record = std::make_unique<TEscherClientTextBoxRecord>(
      TEscherRecordHeader{0x0000, EscherType::ClientTextBox, 0}, groupCache, dwgCache, parent);
  record->AttachClientData(std::move(text));
  return record;
}

std::string TEscherClientTextBoxRecord::GetText() const {
  const auto* text = dynamic_cast<const TTXO*>(ClientData());
  // A box whose client data is not a TTXO reads as empty text, and SetText on it does nothing.
  return text != nullptr ? text->GetText() : std::string();
}

void TEscherClientTextBoxRecord::SetText(std::string_view text) {
  if (auto* box = dynamic_cast<TTXO*>(ClientData())) {
    box->SetText(text);
  }
}

} // namespace foliant
