#pragma once
// A sheet's notes: one list per row (in column order), rows by index. Notes move, copy and
// go with their rows and columns (the row lists of the cell store); each note brings its
// comment box along.

#include "xlsAdapter/cells/BaseRowColList.h"
#include "xlsAdapter/drawing/notes/NoteRecord.h"

namespace foliant {

class TDrawing;
class TSheetMeasure;
struct TImageProperties;

// The notes of one row.
class TNoteRecordList final : public TBaseRowColRecordList {
public:
  [[nodiscard]] TNoteRecord* Items(std::size_t index) const {
    return static_cast<TNoteRecord*>(TBaseRecordList::Items(index));
  }
  void LinkDrawing(const TDrawing& drawing);
};

class TNoteList final : public TBaseRowColList {
public:
  // A new note with its comment box (see TNoteRecord::CreateFromData); returns it.
  TNoteRecord* AddNewComment(std::int32_t row, std::int32_t col, TDrawing& drawing,
                             const TImageProperties& properties, const TSheetMeasure* sheet, std::string_view text);
  // Links every note to the box with its object id; called once the sheet's records and
  // drawing are loaded (and after a sheet copy, with the copied drawing).
  void LinkDrawing(const TDrawing& drawing);

  // ---- by row, for the facade ----
  // The notes of a row (none beyond the last row with notes).
  [[nodiscard]] TNoteRecordList* Row(std::int64_t row) const { return static_cast<TNoteRecordList*>(RowList(row)); }
  [[nodiscard]] std::size_t CommentsCount(std::int64_t row) const;
  // The note at the cell, or none.
  [[nodiscard]] TNoteRecord* Find(std::int64_t row, std::int32_t col) const;
  // Frees the note and its box (raises "Error loading Escher record" when the box cannot
  // be reached; the note then stays).
  void Delete(std::int64_t row, std::size_t index);

protected:
  [[nodiscard]] std::unique_ptr<TBaseRowColRecordList> CreateRowList() const override;
};

} // namespace foliant
