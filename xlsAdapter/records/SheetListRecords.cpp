/*
 * Builds and reads BOUNDSHEET and CODENAME records. BOUNDSHEET data is a 4-byte position, 2 bytes
 * of options and the name from offset 6. CODENAME data is one string from offset 0. The
 * constructors raise when the string overruns the data. SetName rebuilds the data, because the
 * name's length changes the record's size.
 */
#include "xlsAdapter/records/SheetListRecords.h"

#include "xlsAdapter/base/XlsBiffStrings.h"
#include "xlsAdapter/strings/ExcelString.h"

namespace foliant {
namespace {

// The layout matches the offsets the getters read: position at 0, options at 4, name at 6.
TRecordData BoundSheetData(std::uint32_t position, std::uint16_t options, std::u16string_view name) {
  TRecordData data;
  AppendCardinal(data, position);
  AppendWord(data, options);
  const TRecordData image = TExcelString(1, name).Image(true);
  data.insert(data.end(), image.begin(), image.end());
  return data;
}

} // namespace

TBoundSheetRecord::TBoundSheetRecord(std::uint16_t id, TRecordData data) : TRecordWithClone(id, std::move(data)) {
  RequireDataSize(8);
  (void)GetExcelStringSize(false, Data(), 6);  // raises when the name runs past the data
}

std::unique_ptr<TBoundSheetRecord> TBoundSheetRecord::Create(std::uint16_t options, std::u16string_view name) {
  return std::make_unique<TBoundSheetRecord>(kBoundSheetRecordId, BoundSheetData(0, options, name));
}

std::u16string TBoundSheetRecord::GetName() const {
  std::size_t size = 0;
  std::u16string name;
  // False selects the 1-byte count that BoundSheetData wrote; CODENAME passes true.
  ReadExcelString(false, Data(), 6, size, name);
  return name;
}

// Position and options are read from the old data before it is replaced, so only the name changes.
void TBoundSheetRecord::SetName(std::u16string_view name) { SetData(BoundSheetData(GetPosition(), GetOptions(), name)); }

TCodeNameRecord::TCodeNameRecord(std::uint16_t id, TRecordData data) : TRecordWithClone(id, std::move(data)) {
  // Three bytes are the least a string with a 2-byte count and an option byte can take.
  RequireDataSize(3);
  (void)GetExcelStringSize(true, Data(), 0);
}

std::unique_ptr<TCodeNameRecord> TCodeNameRecord::Create(std::u16string_view name) {
  return std::make_unique<TCodeNameRecord>(kCodeNameRecordId, TExcelString(2, name).Image(true));
}

std::u16string TCodeNameRecord::GetName() const {
  std::size_t size = 0;
  std::u16string name;
  ReadExcelString(true, Data(), 0, size, name);
  return name;
}

} // namespace foliant
