#pragma once
// The workbook's sheet list: one BOUNDSHEET record per sheet, with its name kept unique in
// a TSheetNameList. Entry k of both is sheet k.

#include "xlsAdapter/globals/SheetNameList.h"
#include "xlsAdapter/records/SheetListRecords.h"

namespace foliant {

class TBoundSheetList {
public:
  [[nodiscard]] std::size_t Count() const { return m_records.Count(); }
  // Raises "Sheet number "%d" invalid. Must be between %d and %d" for a bad index.
  [[nodiscard]] TBoundSheetRecord& Sheet(std::size_t index) const;
  [[nodiscard]] const TBoundSheetRecordList& Records() const { return m_records; }

  // A BOUNDSHEET read from a file; a name in use raises "Sheet name already exists: %s".
  void AddFromFile(std::unique_ptr<TBoundSheetRecord> record);
  // A new sheet at Position with a valid, unique name made from Name; returns the name.
  std::u16string InsertSheet(std::size_t position, std::uint16_t options, std::u16string_view name);
  void DeleteSheet(std::size_t index);
  // Renames sheet Index (the name made valid first); returns the change of the record's size.
  std::int64_t RenameSheet(std::size_t index, std::u16string_view name);
  void Clear();

  void SaveToStream(TXlsByteSink& stream) { m_records.SaveToStream(stream); }
  void SaveSheetToStream(TXlsByteSink& stream, std::size_t index) const { Sheet(index).SaveToStream(stream); }
  [[nodiscard]] std::int64_t TotalSize() const { return m_records.TotalSize(); }
  [[nodiscard]] std::int64_t SheetSize(std::size_t index) const { return Sheet(index).TotalSize(); }

private:
  TSheetNameList m_names;
  TBoundSheetRecordList m_records;
};

} // namespace foliant
