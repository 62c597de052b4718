#pragma once
// The records of the sheet list: BOUNDSHEET (one per sheet), CODENAME and OBPROJ.

#include "xlsAdapter/records/BaseRecordList.h"
#include "xlsAdapter/records/RecordWithClone.h"

#include <string>

namespace foliant {

inline constexpr std::uint16_t kBoundSheetRecordId = 0x0085;
inline constexpr std::uint16_t kCodeNameRecordId = 0x01BA;
inline constexpr std::uint16_t kObProjRecordId = 0x00D3;

// BOUNDSHEET (0x0085): stream position of the sheet's BOF (4), options (2: visibility in
// bits 0-1, the sheet kind in the high byte), the name with a 1-byte count.
class TBoundSheetRecord final : public TRecordWithClone<TBoundSheetRecord> {
public:
  // Raises "Record with ID 0x%x is invalid" when the name runs past the data.
  TBoundSheetRecord(std::uint16_t id, TRecordData data);
  // A new record at position 0 ("Invalid String record" for names over 255 characters).
  [[nodiscard]] static std::unique_ptr<TBoundSheetRecord> Create(std::uint16_t options, std::u16string_view name);

  [[nodiscard]] std::u16string GetName() const;
  // Rebuilds the data with the new name; the owner corrects its list's size.
  void SetName(std::u16string_view name);
  [[nodiscard]] std::uint16_t GetOptions() const { return GetWord(4); }
  void SetOptions(std::uint16_t options) { SetWord(4, options); }
  [[nodiscard]] std::uint32_t GetPosition() const { return GetCardinal(0); }
  void SetPosition(std::uint32_t position) { SetCardinal(0, position); }
};

class TBoundSheetRecordList final : public TTypedRecordList<TBoundSheetRecord> {};

// CODENAME (0x01BA): the code name, a string with a 2-byte count (the whole data).
class TCodeNameRecord final : public TRecordWithClone<TCodeNameRecord> {
public:
  TCodeNameRecord(std::uint16_t id, TRecordData data);
  [[nodiscard]] static std::unique_ptr<TCodeNameRecord> Create(std::u16string_view name);
  [[nodiscard]] std::u16string GetName() const;
};

// OBPROJ (0x00D3): the workbook has a code project.
class TObProjRecord final : public TRecordWithClone<TObProjRecord> {
public:
  using TRecordWithClone::TRecordWithClone;
};

} // namespace foliant
