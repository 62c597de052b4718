#pragma once
// The formula-bearing records as far as the record model needs them: they keep their token
// bytes unchanged, carry the cached result, own the ARRAY or TABLE record after them, and
// let a STRING record follow. Encoding, decoding and moving tokens belong to the formula
// engine, which builds on these classes (and may register its own for the same ids).

#include "xlsAdapter/records/BaseRowColRecord.h"

#include <string>

namespace foliant {

struct TSheetInfo;

inline constexpr std::uint16_t kFormulaRecordId = 0x0006;
inline constexpr std::uint16_t kNameRecordId = 0x0018;
inline constexpr std::uint16_t kStringRecordId = 0x0207;
inline constexpr std::uint16_t kArrayRecordId = 0x0221;
inline constexpr std::uint16_t kTableRecordId = 0x0236;
inline constexpr std::uint16_t kShrFmlaRecordId = 0x04BC;

// ARRAY (0x0221): the range and tokens of an array formula; owned by its FORMULA.
class TArrayRecord final : public TBaseRecord {
public:
  TArrayRecord(std::uint16_t id, TRecordData data);
  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override;
  [[nodiscard]] TFollowerRule FollowerRule(std::uint16_t nextId) const override;
};

// TABLE (0x0236): a data table anchored at its FORMULA; always calculated on load.
class TTableRecord final : public TBaseRecord {
public:
  TTableRecord(std::uint16_t id, TRecordData data);
  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override;
  [[nodiscard]] TFollowerRule FollowerRule(std::uint16_t nextId) const override;
};

// SHRFMLA (0x04BC): a shared formula; Key is row + column x 65536 of the FORMULA before it.
class TShrFmlaRecord final : public TBaseRecord {
public:
  TShrFmlaRecord(std::uint16_t id, TRecordData data);
  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override;
  [[nodiscard]] TFollowerRule FollowerRule(std::uint16_t nextId) const override;
  [[nodiscard]] std::uint32_t Key() const { return m_key; }
  void SetKey(std::uint32_t key) { m_key = key; }

private:
  std::uint32_t m_key = 0;
};

// FORMULA (0x0006): row, column, XF, cached result (8), options, reserved, token length
// (at 20) and tokens from 22. The cached result is written back with a fresh STRING record
// for a text result.
class TFormulaRecord : public TCellRecord {
public:
  // Raises "Record with ID 0x%x is invalid" when the tokens run past the data.
  TFormulaRecord(std::uint16_t id, TRecordData data);
  TFormulaRecord(const TFormulaRecord& other);
  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override;

  void SaveToStream(TXlsByteSink& stream) override;
  [[nodiscard]] std::int64_t TotalSize() const override;
  [[nodiscard]] std::int64_t TotalSizeNoHeaders() const override;
  [[nodiscard]] std::int64_t FixTotalSize(bool fix) override;
  [[nodiscard]] TFollowerRule FollowerRule(std::uint16_t nextId) const override;
  void AttachFollower(std::unique_ptr<TBaseRecord> follower) override;

  [[nodiscard]] TXlsValue GetValue() const override { return m_formulaValue; }
  // Setting a formula cell's value through the cell interface does nothing.
  void SetValue(const TXlsValue&) override {}
  void SetFormulaValue(const TXlsValue& value) { m_formulaValue = value; }

  [[nodiscard]] TTableRecord* TableRecord() const { return m_table.get(); }
  [[nodiscard]] TArrayRecord* ArrayRecord() const { return m_array.get(); }
  void SetTableRecord(std::unique_ptr<TTableRecord> record) { m_table = std::move(record); }
  void SetArrayRecord(std::unique_ptr<TArrayRecord> record) { m_array = std::move(record); }

  // Marks the cached result as not computed (error 0 with the special-value tag).
  void ResetCachedResult();

private:
  [[nodiscard]] bool HasTextResult() const;
  [[nodiscard]] std::int64_t StringRecordSize(bool withHeaders) const;
  void WriteStringRecord(TXlsByteSink& stream) const;

  TXlsValue m_formulaValue;
  std::unique_ptr<TTableRecord> m_table;
  std::unique_ptr<TArrayRecord> m_array;
};

// NAME (0x0018): a defined name. Options (2), shortcut (1), name length (1), token length
// (2), sheet index + 1 (2, twice: 6 and 8), the text lengths (4), the name (an option byte
// and its characters), the tokens.
class TNameRecord : public TBaseRecord {
public:
  TNameRecord(std::uint16_t id, TRecordData data);
  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override;

  [[nodiscard]] std::u16string GetName() const;
  // The sheet of a local name (0-based), or -1 for a global name.
  [[nodiscard]] std::int32_t GetNameSheet() const { return static_cast<std::int32_t>(GetWord(8)) - 1; }
  [[nodiscard]] std::uint16_t GetOptions() const { return GetWord(0); }
  // The sheet a single 3-D reference or area at the start of the formula points to
  // (through GetSheet), or -1.
  [[nodiscard]] std::int32_t GetRangeSheet(const TSheetInfo& sheetInfo) const;

  // A local name on a sheet at or after FirstSheet moves by Count sheets.
  void AdjustForInsertSheets(std::int32_t firstSheet, std::int32_t count);
  // The name's tokens follow rows and columns inserted or deleted (formula engine).
  virtual void AdjustForInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos,
                               std::int32_t colCount, const TSheetInfo& sheetInfo);
  // A copy made for a copied sheet becomes local to the new sheet (InsSheet).
  virtual void AdjustForSheetCopy(const TSheetInfo& sheetInfo);

private:
  [[nodiscard]] std::size_t TokensOffset() const;
};

} // namespace foliant
