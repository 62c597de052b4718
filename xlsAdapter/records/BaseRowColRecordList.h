#pragma once
// Lists of row-and-column records: range saves and sizes, column search, and moving every
// record for copies and insertions. TCellRecordList holds one row's cells and writes
// adjacent blanks or RK numbers as MULBLANK or MULRK runs.

#include "xlsAdapter/base/XlsCellRange.h"
#include "xlsAdapter/records/BaseRecordList.h"
#include "xlsAdapter/records/BaseRowColRecord.h"

namespace foliant {

struct TSheetInfo;

class TBaseRowColRecordList : public TBaseRecordList {
public:
  [[nodiscard]] TBaseRowColRecord* Items(std::size_t index) const {
    return static_cast<TBaseRowColRecord*>(TBaseRecordList::Items(index));
  }
  // Adding or inserting keeps the sorted flag only when the record lands in column order.
  void Add(std::unique_ptr<TBaseRowColRecord> record);
  void InsertRecord(std::size_t index, std::unique_ptr<TBaseRowColRecord> record);

  // Writes (sizes) only the records inside Range.
  virtual void SaveRangeToStream(TXlsByteSink& stream, const TXlsCellRange& range);
  [[nodiscard]] virtual std::int64_t TotalRangeSize(const TXlsCellRange& range, bool fix);

  void Sort();
  [[nodiscard]] bool Sorted() const { return m_sorted; }
  // Binary search by column (sorting first when needed): true when found; Index is the
  // first record with that column or where one would be inserted.
  [[nodiscard]] bool Find(std::int32_t column, std::size_t& index);
  void ArrangeCopy(std::int32_t rowOffset, std::int32_t colOffset);
  void ArrangeInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos, std::int32_t colCount,
                     const TSheetInfo& sheetInfo);

protected:
  [[nodiscard]] static bool Inside(const TBaseRowColRecord& record, const TXlsCellRange& range);
  bool m_sorted = false;

private:
  [[nodiscard]] bool KeepsOrder(std::size_t index, const TBaseRowColRecord* record) const;
};

class TCellRecordList final : public TBaseRowColRecordList {
public:
  // Room for a row of a usual list from the start, so that filling it cell by cell does not
  // grow it again and again.
  TCellRecordList() { m_items.reserve(8); }

  [[nodiscard]] TCellRecord* Items(std::size_t index) const {
    return static_cast<TCellRecord*>(TBaseRecordList::Items(index));
  }
  [[nodiscard]] std::int64_t TotalSize() const override;
  void SaveToStream(TXlsByteSink& stream) override;
  void SaveRangeToStream(TXlsByteSink& stream, const TXlsCellRange& range) override;
  [[nodiscard]] std::int64_t TotalRangeSize(const TXlsCellRange& range, bool fix) override;

private:
  // The run-aware walk: writes when Stream is given, and returns the bytes (to be) written.
  std::int64_t WalkCells(TXlsByteSink* stream, const TXlsCellRange& range, bool fix) const;
};

} // namespace foliant
