#pragma once
// The workbook's drawing group (MSODRAWINGGROUP records with their CONTINUE records), kept
// as read until the drawing engine loads it as an Escher record tree.

#include "xlsAdapter/records/BaseRecordList.h"

namespace foliant {

inline constexpr std::uint16_t kDrawingGroupRecordId = 0x00EB;
inline constexpr std::uint16_t kDrawingRecordId = 0x00EC;

class TDrawingGroup {
public:
  virtual ~TDrawingGroup() = default;
  virtual void Clear() { m_records.Clear(); }
  virtual void AddRecord(std::unique_ptr<TBaseRecord> record) { m_records.AddRecord(std::move(record)); }
  // Called when the globals have read their last record.
  virtual void LoadFinished() {}
  virtual void SaveToStream(TXlsByteSink& stream) { m_records.SaveToStream(stream); }
  [[nodiscard]] virtual std::int64_t TotalSize() const { return m_records.TotalSize(); }
  [[nodiscard]] virtual bool HasRecords() const { return m_records.Count() > 0; }

private:
  TBaseRecordList m_records;
};

} // namespace foliant
