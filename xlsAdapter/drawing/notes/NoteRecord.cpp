/*
 * Implements the NOTE record: 12 bytes tying a cell to a comment box in the drawing through the
 * object id at offset 6. The note holds a handle to its box's client data record. The first note
 * to link while the handle has no owner claims it, and only the owner frees the box. Copies made
 * by the copy constructor therefore share the box without freeing it, until AdjustForCopy gives
 * them their own box. The note's text is read from and written to the client text box in the same
 * shape container.
 */
#include "xlsAdapter/drawing/notes/NoteRecord.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/drawing/Drawing.h"
#include "xlsAdapter/drawing/escher/EscherClientAnchorRecord.h"
#include "xlsAdapter/drawing/escher/EscherClientDataRecord.h"
#include "xlsAdapter/drawing/escher/EscherSpContainerRecord.h"

namespace foliant {
namespace {

constexpr std::size_t kNoteSize = 12;
constexpr std::size_t kObjectIdOffset = 6;

// The client data record's parent is taken to be the box's shape container; any other parent gives
// none.
TEscherSpContainerRecord* BoxShape(const TEscherClientDataRecord* record) {
  return record != nullptr ? dynamic_cast<TEscherSpContainerRecord*>(record->Parent()) : nullptr;
}

TEscherClientTextBoxRecord* TextBox(const TEscherClientDataRecord* record) {
  const TEscherSpContainerRecord* shape = BoxShape(record);
  return shape != nullptr ? shape->FindChild<TEscherClientTextBoxRecord>() : nullptr;
}

// Both bounds are inclusive; the raise carries the value, the property name, 0 and the maximum.
void CheckIndex(std::int32_t value, const char* property, std::int32_t max) {
  if (value < 0 || value > max) {
    RaiseXls(TXlsMessage::IndexOutOfRange,
             {std::int64_t{value}, std::string(property), std::int64_t{0}, std::int64_t{max}});
  }
}

} // namespace

TNoteRecord::TNoteRecord(std::uint16_t id, TRecordData data) : TBaseRowColRecord(id, std::move(data)) {}

TNoteRecord::TNoteRecord(const TNoteRecord& other) : TBaseRowColRecord(other), m_dwg(other.m_dwg) {}

TNoteRecord::~TNoteRecord() {
  // A destructor must not throw, so a failed removal is dropped here.
  try {
    RemoveBox();
  } catch (const EExcelException&) {
    // A box outside any patriarch cannot be reached to be freed; it goes with its drawing.
  }
}

std::unique_ptr<TNoteRecord> TNoteRecord::CreateFromData(std::int32_t row, std::int32_t col, TDrawing& drawing,
                                                         const TImageProperties& properties,
                                                         const TSheetMeasure* sheet, std::string_view text) {
  // Row and column are checked before being narrowed to 16 bits.
  CheckIndex(row, "Row", 65535);
  CheckIndex(col, "Column", 255);
  auto note = std::make_unique<TNoteRecord>(kNoteRecordId, TRecordData(kNoteSize, 0));
  note->SetRow(static_cast<std::uint16_t>(row));
  note->SetColumn(static_cast<std::uint16_t>(col));
  TEscherClientDataRecord* box = drawing.AddComment(properties, sheet);
  // The fresh handle has no owner yet, so this note claims it.
  note->Link(box);
  note->SetWord(kObjectIdOffset, box->GetId());
  // The text is set after Link because it is written through the linked box.
  note->SetText(text);
  return note;
}

std::unique_ptr<TBaseRecord> TNoteRecord::Clone() const { return std::make_unique<TNoteRecord>(*this); }

void TNoteRecord::Link(TEscherClientDataRecord* record) {
  // The handle is reset first, so a null record leaves the note unlinked.
  m_dwg.reset();
  if (record != nullptr) {
    m_dwg = record->Link();
    if (m_dwg->Owner == nullptr) {
      m_dwg->Owner = this;
    }
  }
}

TEscherClientDataRecord* TNoteRecord::Dwg() const { return m_dwg ? m_dwg->Record : nullptr; }

std::uint16_t TNoteRecord::ObjectId() const {
  // A record too short for the id gives 0.
  return Data().size() >= kObjectIdOffset + 2 ? GetWord(kObjectIdOffset) : 0;
}

void TNoteRecord::LinkDrawing(const TDrawing& drawing) { Link(drawing.FindObjId(ObjectId())); }

void TNoteRecord::LinkDrawing(const std::unordered_map<std::uint16_t, TEscherClientDataRecord*>& objects) {
  const auto found = objects.find(ObjectId());
  // An id missing from the index unlinks the note.
  Link(found != objects.end() ? found->second : nullptr);
}

std::string TNoteRecord::GetText() const {
  const TEscherClientTextBoxRecord* box = TextBox(Dwg());
  return box != nullptr ? box->GetText() : std::string();
}

void TNoteRecord::SetText(std::string_view text) {
  if (TEscherClientTextBoxRecord* box = TextBox(Dwg())) {
    box->SetText(text);
  }
}

void TNoteRecord::RemoveBox() {
  TEscherClientDataRecord* box = Dwg();
  // Ownership is read before reset, because reset drops the handle.
  const bool owner = m_dwg && m_dwg->Owner == this;
  m_dwg.reset();
  // Only the owning note removes the shape; notes that share the handle just let go of it.
  if (box != nullptr && owner) {
    TDrawing::RemoveShape(*box);
  }
}

void TNoteRecord::AdjustForInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos,
                                  std::int32_t colCount, const TSheetInfo& sheetInfo) {
  TBaseRowColRecord::AdjustForInsert(rowPos, rowCount, colPos, colCount, sheetInfo);
  // The box's anchor moves with the cell; a box without an anchor is left as it is.
  if (const TEscherSpContainerRecord* shape = BoxShape(Dwg()); shape != nullptr && shape->ClientAnchor() != nullptr) {
    const TAnchorChange change{rowPos, rowCount, colPos, colCount, nullptr, true, &sheetInfo};
    shape->ClientAnchor()->AdjustAnchor(change);
  }
}

void TNoteRecord::AdjustForCopy(std::int32_t rowOffset, std::int32_t colOffset) {
  if (TEscherClientDataRecord* box = Dwg()) {
    TEscherClientDataRecord* copy = TDrawing::CopyShape(*box, rowOffset, colOffset, nullptr);
    // A failed copy raises before the base adjustment, so the note keeps its old cell and box.
    if (copy == nullptr) {
      RaiseXls(TXlsMessage::ErrorLoadingEscher);
    }
    m_dwg = copy->Link();
    // The copy owns its new box outright, even though it shared the source's handle until now.
    m_dwg->Owner = this;
    // The stored id now names the copy, so linking by object id after a reload finds the new box.
    if (Data().size() >= kObjectIdOffset + 2) {
      SetWord(kObjectIdOffset, copy->GetId());
    }
  }
  TBaseRowColRecord::AdjustForCopy(rowOffset, colOffset);
}

} // namespace foliant
