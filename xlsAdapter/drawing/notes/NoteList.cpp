#include "xlsAdapter/drawing/notes/NoteList.h"

#include "xlsAdapter/drawing/Drawing.h"
#include "xlsAdapter/records/SheetInfo.h"

#include <algorithm>

namespace foliant {

void TNoteRecordList::LinkDrawing(const TDrawing& drawing) {
  for (std::size_t i = 0; i < Count(); ++i) {
    Items(i)->LinkDrawing(drawing);
  }
}

void TNoteList::Clear() { m_rows.clear(); }

TNoteRecordList& TNoteList::EnsureRow(std::int32_t row) {
  const auto index = static_cast<std::size_t>(row);
  if (index >= m_rows.size()) {
    m_rows.resize(index + 1);
  }
  if (!m_rows[index]) {
    m_rows[index] = std::make_unique<TNoteRecordList>();
  }
  return *m_rows[index];
}

void TNoteList::AddRecord(std::unique_ptr<TNoteRecord> note) {
  TNoteRecordList& row = EnsureRow(note->GetRow());
  std::size_t index = 0;
  (void)row.Find(note->GetColumn(), index);
  row.InsertRecord(index, std::move(note));
}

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
  for (const auto& row : m_rows) {
    for (std::size_t i = 0; row && i < row->Count(); ++i) {
      row->Items(i)->LinkDrawing(objects);
    }
  }
}

void TNoteList::CopyFrom(const TNoteList& other) {
  for (const auto& row : other.m_rows) {
    for (std::size_t i = 0; row && i < row->Count(); ++i) {
      AddRecord(std::make_unique<TNoteRecord>(*row->Items(i)));
    }
  }
}

TNoteRecordList* TNoteList::Row(std::int32_t row) const {
  return row >= 0 && static_cast<std::size_t>(row) < m_rows.size() ? m_rows[static_cast<std::size_t>(row)].get()
                                                                    : nullptr;
}

std::size_t TNoteList::CommentsCount(std::int32_t row) const {
  const TNoteRecordList* notes = Row(row);
  return notes != nullptr ? notes->Count() : 0;
}

TNoteRecord* TNoteList::Find(std::int32_t row, std::int32_t col) const {
  TNoteRecordList* notes = Row(row);
  std::size_t index = 0;
  return notes != nullptr && notes->Find(col, index) ? notes->Items(index) : nullptr;
}

void TNoteList::Delete(std::int32_t row, std::size_t index) {
  TNoteRecordList* notes = Row(row);
  if (notes == nullptr || index >= notes->Count()) {
    return;
  }
  notes->Items(index)->RemoveBox();
  notes->Delete(index);
}

std::vector<std::unique_ptr<TNoteRecord>> TNoteList::TakeAll() {
  std::vector<std::unique_ptr<TNoteRecord>> notes;
  for (auto& row : m_rows) {
    if (!row) {
      continue;
    }
    row->Sort();
    while (row->Count() > 0) {
      notes.emplace_back(static_cast<TNoteRecord*>(row->Extract(0).release()));
    }
  }
  m_rows.clear();
  return notes;
}

void TNoteList::PutBack(std::vector<std::unique_ptr<TNoteRecord>> notes) {
  for (auto& note : notes) {
    AddRecord(std::move(note));
  }
}

void TNoteList::ArrangeInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos, std::int32_t colCount,
                              const TSheetInfo& sheetInfo) {
  auto notes = TakeAll();
  try {
    for (auto& note : notes) {
      note->AdjustForInsert(rowPos, rowCount, colPos, colCount, sheetInfo);
    }
  } catch (...) {
    PutBack(std::move(notes));
    throw;
  }
  PutBack(std::move(notes));
}

void TNoteList::DeleteRows(std::int32_t first, std::int32_t count, const TSheetInfo& sheetInfo) {
  for (std::int32_t row = first; row < first + count; ++row) {
    if (TNoteRecordList* notes = Row(row)) {
      while (notes->Count() > 0) {
        Delete(row, notes->Count() - 1);
      }
    }
  }
  ArrangeInsert(first, -count, 0, 0, sheetInfo);
}

void TNoteList::DeleteCols(std::int32_t first, std::int32_t count, const TSheetInfo& sheetInfo) {
  for (std::size_t row = 0; row < m_rows.size(); ++row) {
    TNoteRecordList* notes = m_rows[row].get();
    for (std::size_t i = notes != nullptr ? notes->Count() : 0; i-- > 0;) {
      const std::int32_t col = notes->Items(i)->GetColumn();
      if (col >= first && col < first + count) {
        Delete(static_cast<std::int32_t>(row), i);
      }
    }
  }
  ArrangeInsert(0, 0, first, -count, sheetInfo);
}

void TNoteList::InsertAndCopyRows(std::int32_t first, std::int32_t last, std::int32_t dest, std::int32_t count,
                                  const TSheetInfo& sheetInfo) {
  const std::int32_t height = last - first + 1;
  ArrangeInsert(dest, height * count, 0, 0, sheetInfo);
  const std::int32_t source = first >= dest ? first + height * count : first;
  std::vector<std::unique_ptr<TNoteRecord>> copies;
  for (std::int32_t k = 0; k < count; ++k) {
    for (std::int32_t row = source; row < source + height; ++row) {
      const TNoteRecordList* notes = Row(row);
      for (std::size_t i = 0; notes != nullptr && i < notes->Count(); ++i) {
        auto copy = std::make_unique<TNoteRecord>(*notes->Items(i));
        copy->AdjustForCopy(dest + k * height - source, 0);
        copies.push_back(std::move(copy));
      }
    }
  }
  PutBack(std::move(copies));
}

void TNoteList::InsertAndCopyCols(std::int32_t first, std::int32_t last, std::int32_t dest, std::int32_t count,
                                  const TSheetInfo& sheetInfo) {
  const std::int32_t width = last - first + 1;
  ArrangeInsert(0, 0, dest, width * count, sheetInfo);
  const std::int32_t source = first >= dest ? first + width * count : first;
  std::vector<std::unique_ptr<TNoteRecord>> copies;
  for (std::int32_t k = 0; k < count; ++k) {
    for (const auto& row : m_rows) {
      for (std::size_t i = 0; row && i < row->Count(); ++i) {
        const std::int32_t col = row->Items(i)->GetColumn();
        if (col >= source && col < source + width) {
          auto copy = std::make_unique<TNoteRecord>(*row->Items(i));
          copy->AdjustForCopy(0, dest + k * width - source);
          copies.push_back(std::move(copy));
        }
      }
    }
  }
  PutBack(std::move(copies));
}

void TNoteList::SaveToStream(TXlsByteSink& stream) {
  for (auto& row : m_rows) {
    if (row) {
      row->Sort();
      row->SaveToStream(stream);
    }
  }
}

void TNoteList::SaveRangeToStream(TXlsByteSink& stream, const TXlsCellRange& range) {
  for (auto& row : m_rows) {
    if (row) {
      row->Sort();
      row->SaveRangeToStream(stream, range);
    }
  }
}

std::int64_t TNoteList::TotalSize() const {
  std::int64_t total = 0;
  for (const auto& row : m_rows) {
    total += row ? row->TotalSize() : 0;
  }
  return total;
}

std::int64_t TNoteList::TotalRangeSize(const TXlsCellRange& range) const {
  std::int64_t total = 0;
  for (const auto& row : m_rows) {
    total += row ? row->TotalRangeSize(range, false) : 0;
  }
  return total;
}

} // namespace foliant
