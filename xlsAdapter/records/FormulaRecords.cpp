/*
 * Models the formula records: FORMULA cells with their cached result and the ARRAY, TABLE and
 * STRING records that follow them, plus SHRFMLA and NAME. Constructors check record sizes and
 * tokens in the raw data. The other methods edit tokens and row, column and sheet fields in place
 * when rows, columns or sheets are inserted or copied. A FORMULA takes a following ARRAY or TABLE
 * as an owned follower through FollowerRule and AttachFollower. It writes those followers right
 * after itself, and a STRING record for a non-empty text result, and TotalSize counts the same
 * records. A NAME keeps its name text and tokens after a 14-byte header, and where its tokens
 * start depends on the name's length and character width.
 */
#include "xlsAdapter/records/FormulaRecords.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsByteStreams.h"
#include "xlsAdapter/base/XlsDateTime.h"
#include "xlsAdapter/base/XlsUnicode.h"
#include "xlsAdapter/formula/FormulaTokenCheck.h"
#include "xlsAdapter/formula/FormulaTokens.h"
#include "xlsAdapter/formula/ParseString.h"
#include "xlsAdapter/formula/TokenArray.h"
#include "xlsAdapter/globals/WorkbookGlobals.h"
#include "xlsAdapter/records/CellRecords.h"
#include "xlsAdapter/records/SheetInfo.h"
#include "xlsAdapter/strings/ExcelString.h"

#include <algorithm>

namespace foliant {
namespace {

constexpr std::uint16_t kSpecialValueTag = 0xFFFF;
// FORMULA options.
constexpr std::uint16_t kAlwaysCalculate = 0x0001;
constexpr std::uint16_t kCalculateOnLoad = 0x0002;
constexpr std::uint16_t kPartOfSharedFormula = 0x0008;
// Cached result types after the special-value tag.
constexpr std::uint8_t kResultText = 0;
constexpr std::uint8_t kResultBoolean = 1;
constexpr std::uint8_t kResultError = 2;
constexpr std::uint8_t kResultEmptyText = 3;
// SHRFMLA: token length at 8, tokens from 10.
constexpr std::size_t kSharedTokenLengthOffset = 8;
constexpr std::size_t kSharedTokensOffset = 10;
// NAME: the name's option byte at 14.
constexpr std::size_t kNameTextOffset = 14;
// A STRING record's first piece and each CONTINUE piece of the string image.
constexpr std::size_t kStringFirstPiece = 8219;
constexpr std::size_t kStringNextPiece = 8218;

// A STRING record after these records stays in the stream for the reader to take on its own; any
// other following record is refused.
TFollowerRule StringMayFollow(std::uint16_t nextId) {
  return nextId == kStringRecordId ? TFollowerRule::LeaveInStream : TFollowerRule::Refuse;
}

} // namespace

// ---- ARRAY, TABLE, SHRFMLA ----

TArrayRecord::TArrayRecord(std::uint16_t id, TRecordData data) : TBaseRecord(id, std::move(data)) {
  // The first check makes the token length word at 12 readable, and the second makes sure the
  // whole token run it announces is present before the tokens are checked.
  RequireDataSize(14);
  RequireDataSize(14 + std::size_t{GetWord(12)});
  CheckFormulaTokens(Data(), 14, 14 + std::size_t{GetWord(12)});
}
std::unique_ptr<TBaseRecord> TArrayRecord::Clone() const { return std::make_unique<TArrayRecord>(*this); }
TFollowerRule TArrayRecord::FollowerRule(std::uint16_t nextId) const { return StringMayFollow(nextId); }

TTableRecord::TTableRecord(std::uint16_t id, TRecordData data) : TBaseRecord(id, std::move(data)) {
  RequireDataSize(16);
  SetWord(6, GetWord(6) | 0x0003);  // always calculate, calculate on load
}
std::unique_ptr<TBaseRecord> TTableRecord::Clone() const { return std::make_unique<TTableRecord>(*this); }
TFollowerRule TTableRecord::FollowerRule(std::uint16_t nextId) const { return StringMayFollow(nextId); }

// Moves rows at or after RowPos by RowCount and columns at or after ColPos by ColCount. This
// covers the table's row words at 0 and 2, its column bytes at 4 and 5, and both input cells;
// positions already at kLastRow or kLastColumn stay put. Example: RowPos 5 and RowCount 3 move row
// 7 to 10 and leave row 4 alone.
void TTableRecord::Move(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos, std::int32_t colCount) {
  for (const std::size_t at : {0, 2}) {
    if (GetWord(at) >= rowPos && GetWord(at) < kLastRow) {
      IncWord(Data(), at, rowCount, kLastRow);
    }
  }
  for (const std::size_t at : {4, 5}) {
    if (GetByte(at) >= colPos && GetByte(at) < kLastColumn) {
      IncByte(Data(), at, colCount, kLastColumn);
    }
  }
  // Input cells have no error form: one pushed out of the sheet points nowhere.
  for (const auto& [rowAt, colAt] : {std::pair<std::size_t, std::size_t>{8, 10}, {12, 14}}) {
    // The input cell is worked out in signed ints, so a move below zero or past the last row or
    // column shows up before anything is written back.
    std::int32_t row = GetWord(rowAt);
    std::int32_t column = GetByte(colAt);
    if (row >= rowPos && row < kLastRow) {
      row += rowCount;
    }
    if (column >= colPos && column < kLastColumn) {
      column += colCount;
    }
    // Example: row 2 with RowPos 0 and RowCount -5 becomes -3, so both words of that input cell
    // are set to 0xFFFF.
    if (row < 0 || row > kLastRow || column < 0 || column > kLastColumn) {
      SetWord(rowAt, 0xFFFF);
      SetWord(colAt, 0xFFFF);
    } else {
      SetWord(rowAt, static_cast<std::uint16_t>(row));
      SetByte(colAt, static_cast<std::uint8_t>(column));
    }
  }
}

void TTableRecord::AdjustForInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos,
                                   std::int32_t colCount) {
  Move(rowPos, rowCount, colPos, colCount);
}

// With RowPos and ColPos at 0, every position counts as at or after the insertion point, so each
// row and column moves by the copy offsets.
void TTableRecord::AdjustForCopy(std::int32_t rowOffset, std::int32_t colOffset) { Move(0, rowOffset, 0, colOffset); }

TShrFmlaRecord::TShrFmlaRecord(std::uint16_t id, TRecordData data) : TBaseRecord(id, std::move(data)) {
  RequireDataSize(10);
  // As with ARRAY: the 10 bytes make the length word at 8 readable, then the tokens it announces
  // must be present.
  RequireDataSize(10 + std::size_t{GetWord(8)});
  CheckFormulaTokens(Data(), 10, 10 + std::size_t{GetWord(8)});
}
std::unique_ptr<TBaseRecord> TShrFmlaRecord::Clone() const { return std::make_unique<TShrFmlaRecord>(*this); }
TFollowerRule TShrFmlaRecord::FollowerRule(std::uint16_t nextId) const { return StringMayFollow(nextId); }

// ---- FORMULA ----

TFormulaRecord::TFormulaRecord(std::uint16_t id, TRecordData data) : TCellRecord(id, std::move(data)) {
  // The 22 bytes make the token length word at 20 readable, then the tokens it announces must be
  // present.
  RequireDataSize(22);
  RequireDataSize(22 + std::size_t{GetWord(20)});
  CheckFormulaTokens(Data(), kTokensOffset, kTokensOffset + GetWord(20));
  // The 8 bytes at 6 hold a number unless their top word, at 12, is the special-value tag. In that
  // case byte 6 holds the result type and byte 8 a boolean or error code.
  if (GetWord(12) != kSpecialValueTag) {
    m_formulaValue = TXlsValue::Double(GetDouble(6));
  } else {
    switch (GetByte(6)) {
      case 0: m_formulaValue = TXlsValue::Text({}); break;  // the STRING record after it fills it
      case 1: m_formulaValue = TXlsValue::Boolean(GetByte(8) == 1); break;
      case 2: {
        const std::uint8_t code = GetByte(8);
        // An error code is kept only when it round-trips through its text, so an unknown code
        // leaves the value empty.
        if (CellErrorCode(CellErrorText(code)) == code) {
          m_formulaValue = TXlsValue::Text(std::string(CellErrorText(code)));
        }
        break;
      }
      default: break;
    }
  }
  SetWord(14, GetWord(14) | kCalculateOnLoad);
}

// Builds a zero-filled FORMULA of at least the token offset in bytes, with row, column, format and
// cached result set; the token length word stays zero. Integers, doubles and dates are stored as
// doubles, a date less kDates1904Offset in a 1904 workbook. Booleans and text get the
// special-value form, the text itself going out later as a STRING record; any other kind leaves
// the result bytes zero.
std::unique_ptr<TFormulaRecord> TFormulaRecord::CreateFromData(std::uint16_t id, std::size_t size, std::uint16_t row,
                                                               std::uint16_t column, std::uint16_t xf,
                                                               const TXlsValue& value, bool dates1904) {
  TRecordData data(std::max<std::size_t>(size, kTokensOffset), 0);
  foliant::SetWord(data, 0, row);
  foliant::SetWord(data, 2, column);
  foliant::SetWord(data, 4, xf);
  TXlsValue cached = value;
  switch (value.Kind()) {
    case TXlsValueKind::Integer:
    case TXlsValueKind::Double:
    case TXlsValueKind::Date: {
      const double number = value.AsDouble() - (value.Kind() == TXlsValueKind::Date && dates1904 ? kDates1904Offset : 0);
      foliant::SetDouble(data, 6, number);
      // The in-memory value takes the adjusted double, so it matches the bytes written.
      cached = TXlsValue::Double(number);
      break;
    }
    case TXlsValueKind::Boolean:
      foliant::SetByte(data, 6, kResultBoolean);
      foliant::SetByte(data, 8, value.AsBoolean() ? 1 : 0);
      foliant::SetWord(data, 12, kSpecialValueTag);
      break;
    case TXlsValueKind::Text:
      foliant::SetByte(data, 6, kResultText);
      foliant::SetWord(data, 12, kSpecialValueTag);
      break;
    default:
      break;
  }
  auto record = std::make_unique<TFormulaRecord>(id, std::move(data));
  record->SetFormulaValue(cached);
  return record;
}

// Row and column are reported one-based, together with the token id that failed.
void TFormulaRecord::RaiseTokenError(std::uint8_t token) const {
  RaiseXls(TXlsMessage::FormulaAtCellNotSupported,
           {std::int64_t{GetRow()} + 1, std::int64_t{GetColumn()} + 1, std::int64_t{token}});
}

// The cell moves first through TCellRecord, then its tokens; a token that cannot be adjusted
// becomes an error naming the cell. The owned TABLE moves only when the insertion is on the
// formula's own sheet.
void TFormulaRecord::AdjustForInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos,
                                     std::int32_t colCount, const TSheetInfo& sheetInfo) {
  TCellRecord::AdjustForInsert(rowPos, rowCount, colPos, colCount, sheetInfo);
  try {
    AdjustTokensForInsert(Data(), kTokensOffset, kTokensOffset + TokenLength(), rowPos, rowCount, 0, colPos, colCount,
                          0, sheetInfo, true);
  } catch (const ETokenException& e) {
    RaiseTokenError(e.Token());
  }
  if (sheetInfo.FormulaSheet == sheetInfo.InsSheet && m_table) {
    m_table->AdjustForInsert(rowPos, rowCount, colPos, colCount);
  }
}

// Shifts the tokens by the copy offsets with no sheet context, then the owned TABLE, and only then
// the cell position itself.
void TFormulaRecord::AdjustForCopy(std::int32_t rowOffset, std::int32_t colOffset) {
  try {
    AdjustTokensForInsert(Data(), kTokensOffset, kTokensOffset + TokenLength(), 0, 0, rowOffset, 0, 0, colOffset,
                          NoSheetInfo(), true);
  } catch (const ETokenException& e) {
    RaiseTokenError(e.Token());
  }
  if (m_table) {
    m_table->AdjustForCopy(rowOffset, colOffset);
  }
  TCellRecord::AdjustForCopy(rowOffset, colOffset);
}

void TFormulaRecord::AdjustForSheetCopy(const TSheetInfo& sheetInfo) {
  try {
    AdjustTokensForSheetCopy(Data(), kTokensOffset, kTokensOffset + TokenLength(), sheetInfo);
  } catch (const ETokenException& e) {
    RaiseTokenError(e.Token());
  }
}

// Recognises a formula that is one ptgExp token, with the record exactly the token offset plus 5
// bytes. Key returns the anchor as row + column × 65536, the form TShrFmlaRecordList::Find
// searches. Example: row 3, column 2 gives 3 + 131072 = 131075.
bool TFormulaRecord::IsExpToken(std::uint32_t& key) const {
  if (Data().size() != kTokensOffset + 5 || TokenLength() != 5 || BaseTokenId(GetByte(kTokensOffset)) != ptgExp) {
    return false;
  }
  key = GetWord(kTokensOffset + 1) + (std::uint32_t{GetWord(kTokensOffset + 3)} << 16);
  return true;
}

void TFormulaRecord::ExpandSharedFormula(std::span<const std::uint8_t> sharedData) {
  const std::size_t length = sharedData.size();
  // Both length checks run before any read: the shared data must hold its 10-byte header and the
  // token bytes its word at 8 announces.
  if (length < kSharedTokensOffset ||
      length - kSharedTokensOffset < foliant::GetWord(sharedData, kSharedTokenLengthOffset)) {
    RaiseInvalidRecord(kShrFmlaRecordId);
  }
  // Keeps this record's first 20 bytes (cell, format, cached result, options and the 4 bytes at
  // 16). It then appends the SHRFMLA's token length word and everything after it, so the length
  // lands at 20 and the tokens at the token offset.
  TRecordData data(Data().begin(), Data().begin() + 20);
  data.insert(data.end(), sharedData.begin() + kSharedTokenLengthOffset, sharedData.end());
  try {
    // The shared tokens are rewritten against this cell's row and column.
    MakeTokensAbsolute(data, kTokensOffset, kTokensOffset + foliant::GetWord(data, 20), GetRow(), GetColumn());
  } catch (const ETokenException& e) {
    RaiseTokenError(e.Token());
  }
  // Clearing the shared-formula bit marks the record as carrying its own tokens.
  foliant::SetWord(data, 14, static_cast<std::uint16_t>(foliant::GetWord(data, 14) & ~kPartOfSharedFormula));
  SetData(std::move(data));
}

// The owned TABLE and ARRAY are copied into new objects, so a copy never shares them with its
// source.
TFormulaRecord::TFormulaRecord(const TFormulaRecord& other)
    : TCellRecord(other), m_formulaValue(other.m_formulaValue) {
  if (other.m_table) {
    m_table = std::make_unique<TTableRecord>(*other.m_table);
  }
  if (other.m_array) {
    m_array = std::make_unique<TArrayRecord>(*other.m_array);
  }
}

// A clone drops the cached result, so it is written with no earlier value and no STRING record.
std::unique_ptr<TBaseRecord> TFormulaRecord::Clone() const {
  auto copy = std::make_unique<TFormulaRecord>(*this);
  copy->ResetCachedResult();
  return copy;
}

// Writes the special-value form with type byte 2 and a zero code, clears the 4 bytes at 16 and
// empties the in-memory value. HasTextResult needs type 0, so no STRING record follows afterwards.
void TFormulaRecord::ResetCachedResult() {
  SetByte(6, 2);
  SetByte(7, 0);
  SetByte(8, 0);
  SetByte(9, 0);
  SetWord(10, 0);
  SetWord(12, kSpecialValueTag);
  SetCardinal(16, 0);
  m_formulaValue = {};
}

void TFormulaRecord::SetCachedResult(const std::optional<TFormulaResult>& result) {
  // No result means a reset cache, plus the always-calculate bit in the options word at 14.
  if (!result) {
    ResetCachedResult();
    SetWord(14, GetWord(14) | kAlwaysCalculate);
    return;
  }
  SetCardinal(16, 0);
  using TKind = TFormulaResult::TKind;
  if (result->Kind == TKind::Number) {
    // The double fills bytes 6 to 13 and overwrites the tag at 12; the missing tag is what marks
    // the result as a number.
    SetDouble(6, result->Number);
    m_formulaValue = TXlsValue::Double(result->Number);
    return;
  }
  // The special values: a type byte, a boolean or error code, the tag.
  const auto special = [this](std::uint8_t type, std::uint8_t value) {
    // The 4-byte write at 6 puts the type in byte 6 and zeroes bytes 7 to 9, before byte 8
    // receives the value.
    SetCardinal(6, type);
    SetByte(8, value);
    SetWord(10, 0);
    SetWord(12, kSpecialValueTag);
  };
  switch (result->Kind) {
    case TKind::Text:
      // Empty text gets type 3, so no STRING record is written for it.
      special(result->Text.empty() ? kResultEmptyText : kResultText, 0);
      m_formulaValue = TXlsValue::Text(result->Text);
      break;
    case TKind::Boolean:
      special(kResultBoolean, result->Boolean ? 1 : 0);
      m_formulaValue = TXlsValue::Boolean(result->Boolean);
      break;
    case TKind::Error:
      special(kResultError, result->Error);
      m_formulaValue = TXlsValue::Text(std::string(CellErrorText(result->Error)));
      break;
    default:
      ResetCachedResult();
      break;
  }
}

// This is the one case in which SaveToStream writes a STRING record and StringRecordSize counts
// one.
bool TFormulaRecord::HasTextResult() const {
  return GetWord(12) == kSpecialValueTag && GetByte(6) == 0 && m_formulaValue.Kind() == TXlsValueKind::Text &&
         !m_formulaValue.AsText().empty();
}

// The string image goes into one STRING record of up to 8219 bytes, with the rest in CONTINUE
// records of up to 8218 image bytes plus a repeated option byte. With headers, each record adds 4
// bytes. Example: a 20000-byte image leaves 11781 bytes, which need 2 CONTINUE pieces, so the size
// is 20000 + 2 + 4 × 3 = 20014.
std::int64_t TFormulaRecord::StringRecordSize(bool withHeaders) const {
  if (!HasTextResult()) {
    return 0;
  }
  const std::int64_t image = TExcelString(2, m_formulaValue.AsText()).TotalSize();
  if (image <= static_cast<std::int64_t>(kStringFirstPiece)) {
    return image + (withHeaders ? 4 : 0);
  }
  const std::int64_t rest = image - static_cast<std::int64_t>(kStringFirstPiece);
  const std::int64_t pieces = (rest + static_cast<std::int64_t>(kStringNextPiece) - 1) / static_cast<std::int64_t>(kStringNextPiece);
  // Each CONTINUE piece repeats the option byte.
  return image + pieces + (withHeaders ? 4 * (pieces + 1) : 0);
}

void TFormulaRecord::WriteStringRecord(TXlsByteSink& stream) const {
  const TRecordData image = TExcelString(2, m_formulaValue.AsText()).Image(true);
  // The option byte follows the 2-byte character count at the start of the image. Each CONTINUE
  // piece repeats it, because a string continued in a new record starts again with its option
  // byte.
  const std::uint8_t option = image[2];
  std::size_t first = std::min(image.size(), kStringFirstPiece);
  stream.WriteWord(kStringRecordId);
  stream.WriteWord(static_cast<std::uint16_t>(first));
  stream.WriteData(image.data(), first);
  // Each CONTINUE record's length counts the repeated option byte as well as its up to 8218 image
  // bytes.
  for (std::size_t at = first; at < image.size();) {
    const std::size_t n = std::min(image.size() - at, kStringNextPiece);
    stream.WriteWord(kContinueRecordId);
    stream.WriteWord(static_cast<std::uint16_t>(n + 1));
    stream.WriteData(&option, 1);
    stream.WriteData(image.data() + at, n);
    at += n;
  }
}

// Writes the FORMULA, then its ARRAY, its TABLE and the STRING record, in the same set that
// TotalSize and TotalSizeNoHeaders count.
void TFormulaRecord::SaveToStream(TXlsByteSink& stream) {
  TCellRecord::SaveToStream(stream);
  if (m_array) {
    m_array->SaveToStream(stream);
  }
  if (m_table) {
    m_table->SaveToStream(stream);
  }
  if (HasTextResult()) {
    WriteStringRecord(stream);
  }
}

std::int64_t TFormulaRecord::TotalSize() const {
  return TCellRecord::TotalSize() + (m_array ? m_array->TotalSize() : 0) + (m_table ? m_table->TotalSize() : 0) +
         StringRecordSize(true);
}

std::int64_t TFormulaRecord::TotalSizeNoHeaders() const {
  return TCellRecord::TotalSizeNoHeaders() + (m_array ? m_array->TotalSizeNoHeaders() : 0) +
         (m_table ? m_table->TotalSizeNoHeaders() : 0) + StringRecordSize(false);
}

// With Fix, the cached result is dropped first, so the size returned no longer counts a STRING
// record.
std::int64_t TFormulaRecord::FixTotalSize(bool fix) {
  if (fix) {
    ResetCachedResult();
  }
  return TotalSize();
}

TFollowerRule TFormulaRecord::FollowerRule(std::uint16_t nextId) const {
  if (nextId == kArrayRecordId || nextId == kTableRecordId) {
    return TFollowerRule::Attach;
  }
  return StringMayFollow(nextId);
}

// Ownership passes from the unique_ptr to m_table or m_array; a follower of any other type raises
// a reading error.
void TFormulaRecord::AttachFollower(std::unique_ptr<TBaseRecord> follower) {
  if (auto* table = dynamic_cast<TTableRecord*>(follower.get())) {
    follower.release();
    m_table.reset(table);
  } else if (auto* array = dynamic_cast<TArrayRecord*>(follower.get())) {
    follower.release();
    m_array.reset(array);
  } else {
    RaiseXls(TXlsMessage::ErrorReadingRecords);
  }
}

// ---- NAME ----

TNameRecord::TNameRecord(std::uint16_t id, TRecordData data) : TBaseRecord(id, std::move(data)) {
  // A NAME with no data at all is accepted; GetName and the sheet adjusters below check the data
  // size before reading.
  if (Data().empty()) {
    return;  // a name without data (an empty formula)
  }
  // 15 bytes cover the header and the option byte at 14, so TokensOffset can be computed before
  // the token run named by the word at 4 is checked.
  RequireDataSize(15);
  RequireDataSize(TokensOffset() + GetWord(4));
  CheckFormulaTokens(Data(), TokensOffset(), TokensOffset() + GetWord(4));
}

std::unique_ptr<TBaseRecord> TNameRecord::Clone() const { return std::make_unique<TNameRecord>(*this); }

// Tokens follow the option byte and the name's characters, whose count is at byte 3 and whose
// width comes from the option byte's low bit. Example: a 5-character name puts the tokens at 14 +
// 1 + 5 = 20, or at 25 when wide.
std::size_t TNameRecord::TokensOffset() const {
  const bool wide = (GetByte(kNameTextOffset) & 0x01) != 0;
  return kNameTextOffset + 1 + std::size_t{GetByte(3)} * (wide ? 2 : 1);
}

// Lays out a 14-byte header, the name image and the tokens parsed from the range formula. A local
// name stores its sheet index plus one in the words at 6 and 8. A global name leaves those words
// zero and is parsed against the first sheet's name.
std::unique_ptr<TNameRecord> TNameRecord::CreateFromData(const TXlsNamedRange& range, TFormulaContext& cellList,
                                                         const TWorkbookGlobals& globals) {
  const TRecordData name = TExcelString(1, range.Name).Image(false);
  const bool local = range.NameSheetIndex >= 0;
  TRecordData tokens;
  // A formula of blanks and control characters only is no formula.
  const bool hasFormula = std::any_of(range.RangeFormula.begin(), range.RangeFormula.end(),
                                      [](char c) { return static_cast<unsigned char>(c) > ' '; });
  if (hasFormula) {
    const std::string sheet = globals.GetSheetName(static_cast<std::size_t>(local ? range.NameSheetIndex : 0));
    TParseString parser =
        TParseString::CreateWithSheet(range.RangeFormula, TFormulaClass::Reference, sheet, true, &cellList);
    parser.Parse();
    // The parser's total includes a 2-byte length word that CopyToBufferNoLength leaves out, so
    // the buffer is 2 bytes shorter.
    tokens.resize(parser.TotalSize() - 2);
    parser.CopyToBufferNoLength(tokens, 0);
  }
  TRecordData data(kNameTextOffset, 0);
  foliant::SetWord(data, 0, static_cast<std::uint16_t>(range.OptionFlags));
  foliant::SetByte(data, 3, static_cast<std::uint8_t>(TExcelString(1, range.Name).CharCount()));
  foliant::SetWord(data, 4, static_cast<std::uint16_t>(tokens.size()));
  if (local) {
    foliant::SetWord(data, 6, static_cast<std::uint16_t>(range.NameSheetIndex + 1));
    foliant::SetWord(data, 8, static_cast<std::uint16_t>(range.NameSheetIndex + 1));
  }
  data.insert(data.end(), name.begin(), name.end());
  data.insert(data.end(), tokens.begin(), tokens.end());
  return std::make_unique<TNameRecord>(kNameRecordId, std::move(data));
}

std::uint8_t TNameRecord::FirstTokenId() const {
  // Gives 0 when there are no tokens, so the range accessors below return -1.
  return TokenLength() == 0 ? 0 : BaseTokenId(GetByte(TokensOffset()));
}

// Reads from a leading ptgArea3d, which needs 11 token bytes, or a ptgRef3d, which needs 7 and
// gives the same cell as first and last. Any other formula gives -1.
std::int32_t TNameRecord::GetRangeField(TRangeField field) const {
  const std::size_t at = TokensOffset();
  const std::uint8_t id = FirstTokenId();
  if (id == ptgArea3d && TokenLength() >= 11) {
    switch (field) {
      case TRangeField::R1: return GetWord(at + 3);
      case TRangeField::R2: return GetWord(at + 5);
      case TRangeField::C1: return GetByte(at + 7);
      case TRangeField::C2: return GetByte(at + 9);
    }
  }
  if (id == ptgRef3d && TokenLength() >= 7) {
    const bool row = field == TRangeField::R1 || field == TRangeField::R2;
    return row ? GetWord(at + 3) : GetByte(at + 5);
  }
  return -1;
}

std::int32_t TNameRecord::GetR1() const { return GetRangeField(TRangeField::R1); }
std::int32_t TNameRecord::GetR2() const { return GetRangeField(TRangeField::R2); }
std::int32_t TNameRecord::GetC1() const { return GetRangeField(TRangeField::C1); }
std::int32_t TNameRecord::GetC2() const { return GetRangeField(TRangeField::C2); }

// Turns a leading ptgRef3d into a one-cell ptgArea3d so that its corners can be set separately. It
// inserts 4 bytes after the 7-byte ref, shifts the token id by the gap between the two ids, writes
// row and column twice each and raises the token length by 4. The record grows by 4 bytes, and
// TNameRecordList::EditName keeps the list's total size right for such changes.
void TNameRecord::ConvertRefToArea() {
  if (FirstTokenId() != ptgRef3d || TokenLength() < 7) {
    return;
  }
  const std::size_t at = TokensOffset();
  const std::uint16_t externSheet = GetWord(at + 1);
  const std::uint16_t row = GetWord(at + 3);
  const std::uint16_t column = GetWord(at + 5);
  TRecordData& data = Data();
  data.insert(data.begin() + static_cast<std::ptrdiff_t>(at + 7), 4, 0);
  SetByte(at, static_cast<std::uint8_t>(GetByte(at) + (ptgArea3d - ptgRef3d)));
  SetWord(at + 1, externSheet);
  SetWord(at + 3, row);
  SetWord(at + 5, row);
  SetWord(at + 7, column);
  SetWord(at + 9, column);
  SetWord(4, static_cast<std::uint16_t>(TokenLength() + 4));
}

// Does nothing unless the formula is, or has just become, a single 3-D area; columns are written
// as words holding only their low byte.
void TNameRecord::SetRangeField(TRangeField field, std::int32_t value) {
  ConvertRefToArea();
  if (FirstTokenId() != ptgArea3d || TokenLength() < 11) {
    return;
  }
  const std::size_t at = TokensOffset();
  switch (field) {
    case TRangeField::R1: SetWord(at + 3, static_cast<std::uint16_t>(value)); break;
    case TRangeField::R2: SetWord(at + 5, static_cast<std::uint16_t>(value)); break;
    case TRangeField::C1: SetWord(at + 7, static_cast<std::uint16_t>(value & 0xFF)); break;
    case TRangeField::C2: SetWord(at + 9, static_cast<std::uint16_t>(value & 0xFF)); break;
  }
}

void TNameRecord::SetR1(std::int32_t value) { SetRangeField(TRangeField::R1, value); }
void TNameRecord::SetR2(std::int32_t value) { SetRangeField(TRangeField::R2, value); }
void TNameRecord::SetC1(std::int32_t value) { SetRangeField(TRangeField::C1, value); }
void TNameRecord::SetC2(std::int32_t value) { SetRangeField(TRangeField::C2, value); }

void TNameRecord::RaiseTokenError(std::uint8_t token) const {
  RaiseXls(TXlsMessage::ErrorInWorksheetName, {Utf16ToUtf8(GetName()), std::int64_t{token}});
}

std::u16string TNameRecord::GetName() const {
  if (Data().empty()) {
    return {};
  }
  // Uses the same layout TokensOffset assumes: characters from byte 15, one or two bytes each by
  // the option byte's low bit.
  const bool wide = (GetByte(14) & 0x01) != 0;
  std::u16string name;
  for (std::size_t i = 0; i < GetByte(3); ++i) {
    name += wide ? static_cast<char16_t>(GetWord(15 + 2 * i)) : static_cast<char16_t>(GetByte(15 + i));
  }
  return name;
}

// Passes the 3-D token's EXTERNSHEET index, the word after the token id, through
// sheetInfo.GetSheet. Other formulas, or a missing mapping, give -1.
std::int32_t TNameRecord::GetRangeSheet(const TSheetInfo& sheetInfo) const {
  const std::uint8_t id = FirstTokenId();
  if ((id != ptgRef3d && id != ptgArea3d) || TokenLength() < 3 || !sheetInfo.GetSheet) {
    return -1;
  }
  return sheetInfo.GetSheet(GetWord(TokensOffset() + 1));
}

void TNameRecord::AdjustForInsertSheets(std::int32_t firstSheet, std::int32_t count) {
  // Only names with a sheet at or after FirstSheet move. The sheet word at 8 changes by Count,
  // which DeleteSheets passes negative, with 65001 as the limit.
  if (Data().size() >= 10 && GetNameSheet() >= firstSheet && GetNameSheet() >= 0) {
    IncWord(Data(), 8, count, 65001);
  }
}

void TNameRecord::AdjustForInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos,
                                  std::int32_t colCount, const TSheetInfo& sheetInfo) {
  if (TokenLength() == 0) {
    return;
  }
  const std::size_t at = TokensOffset();
  try {
    AdjustTokensForInsert(Data(), at, at + TokenLength(), rowPos, rowCount, 0, colPos, colCount, 0, sheetInfo, true);
  } catch (const ETokenException& e) {
    RaiseTokenError(e.Token());
  }
}

void TNameRecord::AdjustForSheetCopy(const TSheetInfo& sheetInfo) {
  if (Data().size() < 10) {
    return;
  }
  if (TokenLength() > 0) {
    const std::size_t at = TokensOffset();
    try {
      AdjustTokensForSheetCopy(Data(), at, at + TokenLength(), sheetInfo);
    } catch (const ETokenException& e) {
      RaiseTokenError(e.Token());
    }
  }
  // The clone becomes local to the new sheet, which is stored one-based at 8.
  SetWord(8, static_cast<std::uint16_t>(sheetInfo.InsSheet + 1));
}

} // namespace foliant
