#pragma once
// A sheet's notes: one list per row (in column order), rows by index. Notes move, copy and
// go with their rows and columns; each brings its comment box along.

#include "xlsAdapter/base/XlsCellRange.h"
#include "xlsAdapter/drawing/notes/NoteRecord.h"
#include "xlsAdapter/records/BaseRowColRecordList.h"

#include <memory>
#include <vector>

namespace foliant {

class TDrawing;
class TSheetMeasure;
struct TImageProperties;
struct TSheetInfo;

// The notes of one row.
class TNoteRecordList final : public TBaseRowColRecordList {
public:
  [[nodiscard]] TNoteRecord* Items(std::size_t index) const {
    return static_cast<TNoteRecord*>(TBaseRecordList::Items(index));
  }
  void LinkDrawing(const TDrawing& drawing);
};

class TNoteList {
public:
  TNoteList() = default;
  TNoteList(const TNoteList&) = delete;
  TNoteList& operator=(const TNoteList&) = delete;

  void Clear();
  // A note read with the sheet, added at its row.
  void AddRecord(std::unique_ptr<TNoteRecord> note);
  // A new note with its comment box (see TNoteRecord::CreateFromData); returns it.
  TNoteRecord* AddNewComment(std::int32_t row, std::int32_t col, TDrawing& drawing,
                             const TImageProperties& properties, const TSheetMeasure* sheet, std::string_view text);
  // Links every note to the box with its object id; called once the sheet's records and
  // drawing are loaded (and after a sheet copy, with the copied drawing).
  void LinkDrawing(const TDrawing& drawing);
  // Appends clones of another sheet's notes (linked to their boxes by LinkDrawing).
  void CopyFrom(const TNoteList& other);

  // ---- by row, for the facade ----
  [[nodiscard]] std::size_t RowCount() const { return m_rows.size(); }
  // The notes of a row (none beyond the last row with notes).
  [[nodiscard]] TNoteRecordList* Row(std::int32_t row) const;
  [[nodiscard]] std::size_t CommentsCount(std::int32_t row) const;
  // The note at the cell, or none.
  [[nodiscard]] TNoteRecord* Find(std::int32_t row, std::int32_t col) const;
  // Frees the note (and its box).
  void Delete(std::int32_t row, std::size_t index);

  // ---- rows and columns of the sheet (SheetInfo: the sheet's own change) ----
  void DeleteRows(std::int32_t first, std::int32_t count, const TSheetInfo& sheetInfo);
  void DeleteCols(std::int32_t first, std::int32_t count, const TSheetInfo& sheetInfo);
  // Moves the rows from Dest on down by (Last - First + 1) x Count, then puts Count copies
  // of the notes of rows First to Last from Dest on (read where the move put them).
  void InsertAndCopyRows(std::int32_t first, std::int32_t last, std::int32_t dest, std::int32_t count,
                         const TSheetInfo& sheetInfo);
  void InsertAndCopyCols(std::int32_t first, std::int32_t last, std::int32_t dest, std::int32_t count,
                         const TSheetInfo& sheetInfo);

  void SaveToStream(TXlsByteSink& stream);
  void SaveRangeToStream(TXlsByteSink& stream, const TXlsCellRange& range);
  [[nodiscard]] std::int64_t TotalSize() const;
  [[nodiscard]] std::int64_t TotalRangeSize(const TXlsCellRange& range) const;

private:
  [[nodiscard]] TNoteRecordList& EnsureRow(std::int32_t row);
  // Takes every note out of the rows, in row and column order.
  [[nodiscard]] std::vector<std::unique_ptr<TNoteRecord>> TakeAll();
  // Puts notes back into the rows their records now name.
  void PutBack(std::vector<std::unique_ptr<TNoteRecord>> notes);
  void ArrangeInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos, std::int32_t colCount,
                     const TSheetInfo& sheetInfo);

  std::vector<std::unique_ptr<TNoteRecordList>> m_rows;
};

} // namespace foliant
