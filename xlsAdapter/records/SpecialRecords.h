#pragma once
// Two records that stand in for something else: the STRING result of a formula (read, then
// written fresh by its formula) and the place holder of a whole record list inside another
// list (where the FONT, FORMAT and XF lists stand among the workbook globals).

#include "xlsAdapter/records/BaseRecord.h"

#include <string>

namespace foliant {

class TBaseRecordList;

// STRING (0x0207): the cached text of the formula before it. Writes nothing and counts 0:
// the formula writes a fresh STRING record itself.
class TStringRecord final : public TBaseRecord {
public:
  // Raises "Record with ID 0x%x is invalid" for data too short for a string.
  TStringRecord(std::uint16_t id, TRecordData data);
  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override;
  void SaveToStream(TXlsByteSink& stream) override;
  [[nodiscard]] std::int64_t TotalSize() const override { return 0; }
  // The text (a BIFF8 string with a 2-byte count, possibly continued).
  [[nodiscard]] std::u16string Text() const;
};

// Id 0 and no data: writes the referenced list (not owned) in its place. Its size is 0
// because the list's owner counts the list. Cloning is refused: a copy would have no list.
class TSubListRecord final : public TBaseRecord {
public:
  [[nodiscard]] static std::unique_ptr<TSubListRecord> CreateAndAssign(TBaseRecordList* list);
  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override;
  void SaveToStream(TXlsByteSink& stream) override;
  [[nodiscard]] std::int64_t TotalSize() const override { return 0; }
  [[nodiscard]] TBaseRecordList* List() const { return m_list; }

private:
  explicit TSubListRecord(TBaseRecordList* list);
  TBaseRecordList* m_list;
};

} // namespace foliant
