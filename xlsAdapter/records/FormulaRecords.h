#pragma once
// The formula-bearing records: FORMULA with its cached result (and the STRING record
// written after a text result), the ARRAY and TABLE records a formula cell owns, SHRFMLA
// and NAME. Their tokens follow inserted and deleted rows and columns, cell copies and
// sheet copies through the formula engine's token walk (xlsAdapter/formula/TokenArray.h).

#include "xlsAdapter/base/XlsCellRange.h"
#include "xlsAdapter/formula/FormulaEvaluator.h"
#include "xlsAdapter/records/BaseRowColRecord.h"

#include <optional>
#include <span>
#include <string>

namespace foliant {

class TFormulaContext;
class TWorkbookGlobals;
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

// TABLE (0x0236): a data table anchored at its FORMULA; always calculated on load. First
// and last row (2 each), first and last column (1 each), options (2, bit 3: two input
// cells), the row input cell (row 2 at 8, column word 2 at 10) and the column input cell
// (12, 14).
class TTableRecord final : public TBaseRecord {
public:
  TTableRecord(std::uint16_t id, TRecordData data);
  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override;
  [[nodiscard]] TFollowerRule FollowerRule(std::uint16_t nextId) const override;

  // Rows from RowPos and columns from ColPos move by the counts (row 65535 and column 255
  // stay). The range raises "Too many entries..." when pushed out of the sheet; an input
  // cell pushed out becomes row 65535, column word 65535.
  void AdjustForInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos, std::int32_t colCount);
  // The same moves for a copy, by the offsets.
  void AdjustForCopy(std::int32_t rowOffset, std::int32_t colOffset);

private:
  void Move(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos, std::int32_t colCount);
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
  // Raises "Record with ID 0x%x is invalid" when the tokens run past the data. Sets the
  // calculate-on-load option.
  TFormulaRecord(std::uint16_t id, TRecordData data);
  TFormulaRecord(const TFormulaRecord& other);
  // A zero-filled record of Size bytes (at least 22) at the cell, whose cached result is
  // Value: numbers and dates as a double (dates 1462 days earlier in the 1904 system),
  // booleans and texts with the special-value tag, anything else zero. The caller puts the
  // encoded formula at offset 20 (TParseString::CopyToBuffer).
  [[nodiscard]] static std::unique_ptr<TFormulaRecord> CreateFromData(std::uint16_t id, std::size_t size,
                                                                      std::uint16_t row, std::uint16_t column,
                                                                      std::uint16_t xf, const TXlsValue& value,
                                                                      bool dates1904);
  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override;

  // The cell moves, then its tokens follow (relative and absolute references alike); the
  // TABLE record follows when the change is in the formula's own sheet. A token the walk
  // cannot handle raises "Formula at Row %d, column %d is not supported. Token Id: 0x%2x".
  void AdjustForInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos, std::int32_t colCount,
                       const TSheetInfo& sheetInfo) override;
  // The relative references and the TABLE record move by the offsets, then the cell.
  void AdjustForCopy(std::int32_t rowOffset, std::int32_t colOffset) override;
  // 3-D and name references to the copied sheet are redirected to the copy.
  void AdjustForSheetCopy(const TSheetInfo& sheetInfo);

  // A formula that only points at a shared formula (one ptgExp token in a 27-byte record);
  // Key is the anchor's row + column x 65536.
  [[nodiscard]] bool IsExpToken(std::uint32_t& key) const;
  // Takes the tokens of a SHRFMLA record (its data) made absolute for this cell; the
  // formula is then no longer part of a shared formula.
  void ExpandSharedFormula(std::span<const std::uint8_t> sharedData);

  [[nodiscard]] std::uint16_t TokenLength() const { return GetWord(20); }
  static constexpr std::size_t kTokensOffset = 22;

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
  // Stores a computed result (an empty text as the empty-text type, which needs no STRING
  // record); with none, the result is reset and the formula marked to be calculated
  // whenever the program that opens the file calculates.
  void SetCachedResult(const std::optional<TFormulaResult>& result);

private:
  [[noreturn]] void RaiseTokenError(std::uint8_t token) const;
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
  // The NAME of a named range: its formula is encoded with absolute 3-D references to the
  // name's sheet (sheet 0 for a global name). A name without a formula keeps its name and
  // an empty formula. Formula errors are those of the encoder.
  [[nodiscard]] static std::unique_ptr<TNameRecord> CreateFromData(const TXlsNamedRange& range, TFormulaContext& cellList,
                                                                   const TWorkbookGlobals& globals);

  [[nodiscard]] std::u16string GetName() const;
  // The sheet of a local name (0-based), or -1 for a global name.
  [[nodiscard]] std::int32_t GetNameSheet() const { return static_cast<std::int32_t>(GetWord(8)) - 1; }
  [[nodiscard]] std::uint16_t GetOptions() const { return GetWord(0); }
  // The sheet a single 3-D reference or area at the start of the formula points to
  // (through GetSheet), or -1.
  [[nodiscard]] std::int32_t GetRangeSheet(const TSheetInfo& sheetInfo) const;
  [[nodiscard]] std::size_t TokensOffset() const;
  [[nodiscard]] std::uint16_t TokenLength() const { return Data().empty() ? 0 : GetWord(4); }

  // First and last row and column of the 3-D area (or reference) the formula starts with,
  // or -1 when it starts with anything else.
  [[nodiscard]] std::int32_t GetR1() const;
  [[nodiscard]] std::int32_t GetR2() const;
  [[nodiscard]] std::int32_t GetC1() const;
  [[nodiscard]] std::int32_t GetC2() const;
  // Change them; a reference is first made an area (4 bytes longer; a list holding the
  // record must account for the size: TNameRecordList::EditName). A column becomes
  // absolute. Formulas starting with anything else stay as they are.
  void SetR1(std::int32_t value);
  void SetR2(std::int32_t value);
  void SetC1(std::int32_t value);
  void SetC2(std::int32_t value);
  void ConvertRefToArea();

  // A local name on a sheet at or after FirstSheet moves by Count sheets.
  void AdjustForInsertSheets(std::int32_t firstSheet, std::int32_t count);
  // The name's tokens follow rows and columns inserted or deleted. A token the walk cannot
  // handle raises "Error in Worksheet name: "%s". Token Id: 0x%2x".
  virtual void AdjustForInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos,
                               std::int32_t colCount, const TSheetInfo& sheetInfo);
  // A copy made for a copied sheet refers to the new sheet (InsSheet) and becomes local
  // to it.
  virtual void AdjustForSheetCopy(const TSheetInfo& sheetInfo);

private:
  enum class TRangeField { R1, R2, C1, C2 };
  [[nodiscard]] std::int32_t GetRangeField(TRangeField field) const;
  void SetRangeField(TRangeField field, std::int32_t value);
  // The id (class-independent) of the first token, or 0 for an empty formula.
  [[nodiscard]] std::uint8_t FirstTokenId() const;
  [[noreturn]] void RaiseTokenError(std::uint8_t token) const;
};

} // namespace foliant
