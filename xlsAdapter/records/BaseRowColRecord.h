#pragma once
// Records whose data begins with a row (offset 0) and a column (offset 2), and cells, which
// add an XF index at offset 4. The cell store keeps them in column order per row.

#include "xlsAdapter/base/XlsValue.h"
#include "xlsAdapter/records/BaseRecord.h"

namespace foliant {

struct TSheetInfo;

inline constexpr std::int64_t kMaxRow = 65535;
inline constexpr std::int64_t kMaxColumn = 255;

class TBaseRowColRecord : public TBaseRecord {
public:
  // Raises "Record with ID 0x%x is invalid" for data shorter than 4 bytes.
  TBaseRowColRecord(std::uint16_t id, TRecordData data);

  // Moves the record for rows/columns inserted (positive counts) or deleted (negative) in
  // the sheet that holds it; raises "Too many entries..." past row 65535 or column 255.
  virtual void AdjustForInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos,
                               std::int32_t colCount, const TSheetInfo& sheetInfo);
  // Moves the record by the offsets, kept to 16 bits (copies of rows, columns and sheets).
  virtual void AdjustForCopy(std::int32_t rowOffset, std::int32_t colOffset);
  // The size the record contributes when its row is sized for saving; Fix lets a formula
  // prepare itself first.
  [[nodiscard]] virtual std::int64_t FixTotalSize(bool fix);

  [[nodiscard]] std::uint16_t GetRow() const { return GetWord(0); }
  void SetRow(std::uint16_t row) { SetWord(0, row); }
  [[nodiscard]] std::uint16_t GetColumn() const { return GetWord(2); }
  void SetColumn(std::uint16_t column) { SetWord(2, column); }
};

class TCellRecord : public TBaseRowColRecord {
public:
  // Raises "Record with ID 0x%x is invalid" for data shorter than 6 bytes.
  TCellRecord(std::uint16_t id, TRecordData data);

  [[nodiscard]] virtual TXlsValue GetValue() const;
  virtual void SetValue(const TXlsValue& value);

  // Runs: adjacent cells written as one MULBLANK or MULRK record. The base never joins and
  // writes itself as a normal record.
  [[nodiscard]] virtual bool JoinsWithNext(const TCellRecord* next, std::int32_t maxColumn) const;
  virtual void SaveAsRunStart(TXlsByteSink& stream, std::uint16_t runSize);
  virtual void SaveAsRunMiddle(TXlsByteSink& stream);
  virtual void SaveAsRunEnd(TXlsByteSink& stream);
  [[nodiscard]] virtual std::int64_t RunStartSize() const { return TotalSize(); }
  [[nodiscard]] virtual std::int64_t RunMiddleSize() const { return TotalSize(); }
  [[nodiscard]] virtual std::int64_t RunEndSize() const { return TotalSize(); }

  [[nodiscard]] std::uint16_t GetXF() const { return GetWord(4); }
  void SetXF(std::uint16_t xf) { SetWord(4, xf); }

  // A new cell of class T with DataSize zero bytes, then row, column and XF written.
  template <typename T>
  [[nodiscard]] static std::unique_ptr<T> CreateFromData(std::uint16_t id, std::uint16_t row, std::uint16_t column,
                                                         std::uint16_t xf, std::size_t dataSize) {
    auto record = std::make_unique<T>(id, TRecordData(dataSize, 0));
    record->SetRow(row);
    record->SetColumn(column);
    record->SetXF(xf);
    return record;
  }
};

} // namespace foliant
