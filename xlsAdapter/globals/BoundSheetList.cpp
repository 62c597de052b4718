/*
 * Keeps the BOUNDSHEET records and their unique names side by side, entry k of each being sheet k.
 * Adds, deletes and renames go through both lists, and Sheet checks indexes for every caller.
 */
#include "xlsAdapter/globals/BoundSheetList.h"

#include "xlsAdapter/base/EExcelException.h"

namespace foliant {

TBoundSheetRecord& TBoundSheetList::Sheet(std::size_t index) const {
  if (index >= Count()) {
    // The message gives the index and the range 0 to Count - 1; with no sheets the upper bound is
    // -1.
    RaiseXls(TXlsMessage::InvalidSheetNumber,
             {static_cast<std::int64_t>(index), std::int64_t{0}, static_cast<std::int64_t>(Count()) - 1});
  }
  return *m_records.Items(index);
}

void TBoundSheetList::AddFromFile(std::unique_ptr<TBoundSheetRecord> record) {
  // The name is registered before the record is stored, so if registering raises, no record is
  // added.
  m_names.Add(record->GetName());
  m_records.Add(std::move(record));
}

std::u16string TBoundSheetList::InsertSheet(std::size_t position, std::uint16_t options, std::u16string_view name) {
  const std::u16string unique = m_names.MakeUniqueName(TSheetNameList::MakeValidSheetName(name));
  // A Position past the end appends the sheet.
  m_records.Insert(std::min(position, Count()), TBoundSheetRecord::Create(options, unique));
  return unique;
}

void TBoundSheetList::DeleteSheet(std::size_t index) {
  // Sheet validates Index before any name is removed.
  m_names.Delete(Sheet(index).GetName());
  m_records.Delete(index);
}

std::int64_t TBoundSheetList::RenameSheet(std::size_t index, std::u16string_view name) {
  TBoundSheetRecord& record = Sheet(index);
  const std::u16string valid = TSheetNameList::MakeValidSheetName(name);
  m_names.Rename(record.GetName(), valid);
  // The record's size is measured before and after SetName, and the list total moves by the same
  // delta.
  const std::int64_t before = record.TotalSize();
  record.SetName(valid);
  const std::int64_t delta = record.TotalSize() - before;
  m_records.AdjustTotalSize(delta);
  return delta;
}

void TBoundSheetList::Clear() {
  m_names.Clear();
  m_records.Clear();
}

} // namespace foliant
