/*
 * Stores a sheet's notes in per-row lists supplied by the row/column base list. On top of that it
 * adds note creation, linking of notes to their drawing objects, and per-row lookup and deletion.
 * The whole-list LinkDrawing builds the drawing's object-id index once and reuses it for every
 * row. The per-row list instead asks the drawing for each note.
 */
#include "xlsAdapter/drawing/notes/NoteList.h"

#include "xlsAdapter/drawing/Drawing.h"

namespace foliant {

void TNoteRecordList::LinkDrawing(const TDrawing& drawing) {
  for (std::size_t i = 0; i < Count(); ++i) {
    Items(i)->LinkDrawing(drawing);
  }
}

std::unique_ptr<TBaseRowColRecordList> TNoteList::CreateRowList() const { return std::make_unique<TNoteRecordList>(); }

TNoteRecord* TNoteList::AddNewComment(std::int32_t row, std::int32_t col, TDrawing& drawing,
                                      const TImageProperties& properties, const TSheetMeasure* sheet,
                                      std::string_view text) {
  auto note = TNoteRecord::CreateFromData(row, col, drawing, properties, sheet, text);
  TNoteRecord* added = note.get();
  AddRecord(std::move(note));
  return added;
}

void TNoteList::LinkDrawing(const TDrawing& drawing) {
  const auto objects = drawing.ObjIdIndex();
  for (std::size_t row = 0; row < Count(); ++row) {
    const TNoteRecordList* notes = Row(static_cast<std::int64_t>(row));
    // Rows without notes have no list and are skipped.
    for (std::size_t i = 0; notes != nullptr && i < notes->Count(); ++i) {
      notes->Items(i)->LinkDrawing(objects);
    }
  }
}

std::size_t TNoteList::CommentsCount(std::int64_t row) const {
  const TNoteRecordList* notes = Row(row);
  return notes != nullptr ? notes->Count() : 0;
}

TNoteRecord* TNoteList::Find(std::int64_t row, std::int32_t col) const {
  TNoteRecordList* notes = Row(row);
  std::size_t index = 0;
  // The row list's Find fills index only when it finds the column.
  return notes != nullptr && notes->Find(col, index) ? notes->Items(index) : nullptr;
}

void TNoteList::Delete(std::int64_t row, std::size_t index) {
  TNoteRecordList* notes = Row(row);
  if (notes == nullptr || index >= notes->Count()) {
    return;
  }
  // The box is removed before the note is freed, so a raise from RemoveBox reaches the caller and
  // leaves the note in place. The note's destructor would swallow that raise.
  notes->Items(index)->RemoveBox();
  notes->Delete(index);
}

} // namespace foliant
