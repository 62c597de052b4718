#pragma once
// The value cells of a sheet: BLANK, BOOLERR, NUMBER and RK, and the MULBLANK and MULRK
// runs they are read from and written as.

#include "xlsAdapter/records/BaseRowColRecord.h"

#include <string_view>

namespace foliant {

inline constexpr std::uint16_t kBlankRecordId = 0x0201;
inline constexpr std::uint16_t kNumberRecordId = 0x0203;
inline constexpr std::uint16_t kBoolErrRecordId = 0x0205;
inline constexpr std::uint16_t kRKRecordId = 0x027E;
inline constexpr std::uint16_t kMulBlankRecordId = 0x00BE;
inline constexpr std::uint16_t kMulRKRecordId = 0x00BD;

// The text of a cell error code ("#NULL!" for codes not in the table), and the code of a
// text (exact match) or -1.
[[nodiscard]] std::string_view CellErrorText(std::uint8_t code);
[[nodiscard]] int CellErrorCode(std::string_view text);

// BLANK (0x0201), 6 bytes: a formatted empty cell. Adjacent blanks join into MULBLANK.
class TBlankRecord final : public TCellRecord {
public:
  TBlankRecord(std::uint16_t id, TRecordData data);
  [[nodiscard]] static std::unique_ptr<TBlankRecord> Create(std::uint16_t row, std::uint16_t column, std::uint16_t xf);
  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override;
  [[nodiscard]] bool JoinsWithNext(const TCellRecord* next, std::int32_t maxColumn) const override;
  void SaveAsRunStart(TXlsByteSink& stream, std::uint16_t runSize) override;
  void SaveAsRunMiddle(TXlsByteSink& stream) override;
  void SaveAsRunEnd(TXlsByteSink& stream) override;
  [[nodiscard]] std::int64_t RunStartSize() const override { return 10; }
  [[nodiscard]] std::int64_t RunMiddleSize() const override { return 2; }
  [[nodiscard]] std::int64_t RunEndSize() const override { return 4; }
};

// BOOLERR (0x0205), 8 bytes: a boolean (kind 0) or an error code (kind 1).
class TBoolErrRecord final : public TCellRecord {
public:
  TBoolErrRecord(std::uint16_t id, TRecordData data);
  [[nodiscard]] static std::unique_ptr<TBoolErrRecord> Create(std::uint16_t row, std::uint16_t column, std::uint16_t xf);
  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override;
  // A boolean, or the error's text.
  [[nodiscard]] TXlsValue GetValue() const override;
  // A boolean, or an error text from the table ("Invalid cell error code: "%s"" otherwise).
  void SetValue(const TXlsValue& value) override;
};

// NUMBER (0x0203), 14 bytes: an IEEE double.
class TNumberRecord final : public TCellRecord {
public:
  TNumberRecord(std::uint16_t id, TRecordData data);
  [[nodiscard]] static std::unique_ptr<TNumberRecord> Create(std::uint16_t row, std::uint16_t column, std::uint16_t xf);
  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override;
  [[nodiscard]] TXlsValue GetValue() const override;
  // Numbers and numeric texts; infinities, NaN and anything else raise "Invalid cell
  // value: "%s"" (they have no NUMBER form a reader would accept).
  void SetValue(const TXlsValue& value) override;
};

// RK (0x027E), 10 bytes: a number in RK form. Adjacent RK cells join into MULRK.
class TRKRecord final : public TCellRecord {
public:
  TRKRecord(std::uint16_t id, TRecordData data);
  [[nodiscard]] static std::unique_ptr<TRKRecord> Create(std::uint16_t row, std::uint16_t column, std::uint16_t xf);
  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override;
  [[nodiscard]] TXlsValue GetValue() const override;
  // Raises "Invalid cell value: "%s"" when the number has no exact RK form.
  void SetValue(const TXlsValue& value) override;
  [[nodiscard]] bool JoinsWithNext(const TCellRecord* next, std::int32_t maxColumn) const override;
  void SaveAsRunStart(TXlsByteSink& stream, std::uint16_t runSize) override;
  void SaveAsRunMiddle(TXlsByteSink& stream) override;
  void SaveAsRunEnd(TXlsByteSink& stream) override;
  [[nodiscard]] std::int64_t RunStartSize() const override { return 14; }
  [[nodiscard]] std::int64_t RunMiddleSize() const override { return 6; }
  [[nodiscard]] std::int64_t RunEndSize() const override { return 8; }
};

// MULBLANK and MULRK as read: split into single cells when a sheet is loaded.
class TMultipleValueRecord : public TBaseRecord {
public:
  using TBaseRecord::TBaseRecord;
  [[nodiscard]] virtual bool EndReached() const = 0;
  // A new single cell for the cell at the cursor; advances the cursor.
  [[nodiscard]] virtual std::unique_ptr<TCellRecord> ExtractOneRecord() = 0;

protected:
  // Raises "Record with ID 0x%x is invalid" unless the data holds whole cells of CellSize
  // bytes that stay within the 256 columns.
  void CheckRun(std::size_t cellSize) const;
  std::size_t m_cursor = 0;
};

// MULBLANK (0x00BE): row, first column, n XF indexes, last column.
class TMulBlankRecord final : public TMultipleValueRecord {
public:
  TMulBlankRecord(std::uint16_t id, TRecordData data);
  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override;
  [[nodiscard]] bool EndReached() const override;
  [[nodiscard]] std::unique_ptr<TCellRecord> ExtractOneRecord() override;
};

// MULRK (0x00BD): row, first column, n pairs of XF and RK, last column.
class TMulRKRecord final : public TMultipleValueRecord {
public:
  TMulRKRecord(std::uint16_t id, TRecordData data);
  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override;
  [[nodiscard]] bool EndReached() const override;
  [[nodiscard]] std::unique_ptr<TCellRecord> ExtractOneRecord() override;
};

} // namespace foliant
