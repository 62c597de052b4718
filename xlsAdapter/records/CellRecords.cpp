/*
 * Reads and writes each cell's value at fixed offsets after its row, column and XF words. BLANK
 * and RK cells join into MULBLANK and MULRK runs through two shared helpers, JoinsSameKind and
 * WriteRunHeader. Their RunStartSize, RunMiddleSize and RunEndSize match the bytes their SaveAsRun
 * methods write. Runs as read are checked by CheckRun on construction and then split one cell at a
 * time, with EndReached and ExtractOneRecord moving a cursor. The error table is searched in both
 * directions.
 */
#include "xlsAdapter/records/CellRecords.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsByteStreams.h"
#include "xlsAdapter/base/XlsText.h"
#include "xlsAdapter/records/RKEncoding.h"

#include <array>
#include <cmath>

namespace foliant {
namespace {

struct ErrorCode {
  std::uint8_t code;
  std::string_view text;
};

constexpr std::array kErrorCodes = {
    ErrorCode{0x00, "#NULL!"}, ErrorCode{0x07, "#DIV/0!"}, ErrorCode{0x0F, "#VALUE!"}, ErrorCode{0x17, "#REF!"},
    ErrorCode{0x1D, "#NAME?"}, ErrorCode{0x24, "#NUM!"},   ErrorCode{0x2A, "#N/A"},
};

[[noreturn]] void RaiseInvalidValue(const TXlsValue& value) {
  RaiseXls(TXlsMessage::InvalidCellValue, {VariantToText(value)});
}

// Two cells join into a run when the next is of the same kind and in the next column.
bool JoinsSameKind(const TCellRecord& cell, const TCellRecord* next, std::int32_t maxColumn) {
  // Two cells join only when they have the same record id, the next sits exactly one column to the
  // right, and it is not past maxColumn. Blanks at columns 3 and 4 join, but not when maxColumn is
  // 3.
  return next != nullptr && next->Id() == cell.Id() && next->GetColumn() == cell.GetColumn() + 1 &&
         next->GetColumn() <= maxColumn;
}

void WriteRunHeader(TXlsByteSink& stream, std::uint16_t runId, std::uint16_t runSize, const TCellRecord& first) {
  stream.WriteWord(runId);
  // The length word leaves out the header, so a runSize of 16 is written as 12.
  stream.WriteWord(static_cast<std::uint16_t>(runSize - kRecordHeaderSize));
  stream.WriteWord(first.GetRow());
  stream.WriteWord(first.GetColumn());
}

} // namespace

std::string_view CellErrorText(std::uint8_t code) {
  for (const auto& e : kErrorCodes) {
    if (e.code == code) {
      return e.text;
    }
  }
  // A code not in the table reads as the first entry's text.
  return kErrorCodes[0].text;
}

int CellErrorCode(std::string_view text) {
  for (const auto& e : kErrorCodes) {
    if (e.text == text) {
      return e.code;
    }
  }
  // The -1 lets BoolErr SetValue reject texts that are not in the table.
  return -1;
}

// ---- BLANK ----

TBlankRecord::TBlankRecord(std::uint16_t id, TRecordData data) : TCellRecord(id, std::move(data)) {}

std::unique_ptr<TBlankRecord> TBlankRecord::Create(std::uint16_t row, std::uint16_t column, std::uint16_t xf) {
  // Six bytes hold row, column and XF and nothing else.
  return CreateFromData<TBlankRecord>(kBlankRecordId, row, column, xf, 6);
}

std::unique_ptr<TBaseRecord> TBlankRecord::Clone() const { return std::make_unique<TBlankRecord>(*this); }

bool TBlankRecord::JoinsWithNext(const TCellRecord* next, std::int32_t maxColumn) const {
  return JoinsSameKind(*this, next, maxColumn);
}

void TBlankRecord::SaveAsRunStart(TXlsByteSink& stream, std::uint16_t runSize) {
  WriteRunHeader(stream, kMulBlankRecordId, runSize, *this);
  stream.WriteWord(GetXF());
}

void TBlankRecord::SaveAsRunMiddle(TXlsByteSink& stream) { stream.WriteWord(GetXF()); }

void TBlankRecord::SaveAsRunEnd(TXlsByteSink& stream) {
  stream.WriteWord(GetXF());
  stream.WriteWord(GetColumn());
}

// ---- BOOLERR ----

TBoolErrRecord::TBoolErrRecord(std::uint16_t id, TRecordData data) : TCellRecord(id, std::move(data)) {
  RequireDataSize(8);
}

std::unique_ptr<TBoolErrRecord> TBoolErrRecord::Create(std::uint16_t row, std::uint16_t column, std::uint16_t xf) {
  return CreateFromData<TBoolErrRecord>(kBoolErrRecordId, row, column, xf, 8);
}

std::unique_ptr<TBaseRecord> TBoolErrRecord::Clone() const { return std::make_unique<TBoolErrRecord>(*this); }

TXlsValue TBoolErrRecord::GetValue() const {
  // Byte 7 selects an error (1) over a boolean, and byte 6 holds the code or the value. Any
  // nonzero byte 6 reads as true.
  if (GetByte(7) == 1) {
    return TXlsValue::Text(std::string(CellErrorText(GetByte(6))));
  }
  return TXlsValue::Boolean(GetByte(6) != 0);
}

void TBoolErrRecord::SetValue(const TXlsValue& value) {
  switch (value.Kind()) {
    case TXlsValueKind::Boolean:
      SetByte(6, value.AsBoolean() ? 1 : 0);
      SetByte(7, 0);
      return;
    case TXlsValueKind::Text: {
      const int code = CellErrorCode(value.AsText());
      if (code < 0) {
        RaiseXls(TXlsMessage::InvalidCellErrorCode, {value.AsText()});
      }
      SetByte(6, static_cast<std::uint8_t>(code));
      SetByte(7, 1);
      return;
    }
    case TXlsValueKind::Null:
      // A Null value raises with an empty text.
      RaiseXls(TXlsMessage::InvalidCellValue, {std::string{}});
    default:
      RaiseInvalidValue(value);
  }
}

// ---- NUMBER ----

TNumberRecord::TNumberRecord(std::uint16_t id, TRecordData data) : TCellRecord(id, std::move(data)) {
  RequireDataSize(14);
}

std::unique_ptr<TNumberRecord> TNumberRecord::Create(std::uint16_t row, std::uint16_t column, std::uint16_t xf) {
  return CreateFromData<TNumberRecord>(kNumberRecordId, row, column, xf, 14);
}

std::unique_ptr<TBaseRecord> TNumberRecord::Clone() const { return std::make_unique<TNumberRecord>(*this); }

TXlsValue TNumberRecord::GetValue() const { return TXlsValue::Double(GetDouble(6)); }

namespace {

// Numeric values are used as they are, texts must parse as floats, and any other kind raises.
// Infinities and NaN are rejected afterwards, including those parsed from text.
double NumberOf(const TXlsValue& value) {
  double number = 0;
  if (value.IsNumeric()) {
    number = value.AsDouble();
  } else if (value.Kind() != TXlsValueKind::Text || !TryParseFloat(value.AsText(), number)) {
    RaiseInvalidValue(value);
  }
  if (!std::isfinite(number)) {
    RaiseInvalidValue(value);
  }
  return number;
}

} // namespace

void TNumberRecord::SetValue(const TXlsValue& value) { SetDouble(6, NumberOf(value)); }

// ---- RK ----

TRKRecord::TRKRecord(std::uint16_t id, TRecordData data) : TCellRecord(id, std::move(data)) { RequireDataSize(10); }

std::unique_ptr<TRKRecord> TRKRecord::Create(std::uint16_t row, std::uint16_t column, std::uint16_t xf) {
  return CreateFromData<TRKRecord>(kRKRecordId, row, column, xf, 10);
}

std::unique_ptr<TBaseRecord> TRKRecord::Clone() const { return std::make_unique<TRKRecord>(*this); }

TXlsValue TRKRecord::GetValue() const { return TXlsValue::Double(DecodeRK(GetCardinal(6))); }

void TRKRecord::SetValue(const TXlsValue& value) {
  std::uint32_t rk = 0;
  // Nothing is stored when EncodeRK finds no exact form.
  if (!EncodeRK(NumberOf(value), rk)) {
    RaiseInvalidValue(value);
  }
  SetCardinal(6, rk);
}

bool TRKRecord::JoinsWithNext(const TCellRecord* next, std::int32_t maxColumn) const {
  return JoinsSameKind(*this, next, maxColumn);
}

void TRKRecord::SaveAsRunStart(TXlsByteSink& stream, std::uint16_t runSize) {
  WriteRunHeader(stream, kMulRKRecordId, runSize, *this);
  // The 8-byte header plus the 6-byte XF and RK pair gives the 14 of RunStartSize.
  SaveAsRunMiddle(stream);
}

void TRKRecord::SaveAsRunMiddle(TXlsByteSink& stream) {
  stream.WriteWord(GetXF());
  stream.WriteCardinal(GetCardinal(6));
}

void TRKRecord::SaveAsRunEnd(TXlsByteSink& stream) {
  SaveAsRunMiddle(stream);
  // The pair plus the last column gives the 8 of RunEndSize.
  stream.WriteWord(GetColumn());
}

// ---- runs as read ----

void TMultipleValueRecord::CheckRun(std::size_t cellSize) const {
  const std::size_t size = Data().size();
  // The data must hold its 6 fixed bytes (row, first and last column) plus at least one whole
  // cell. A MULRK of 3 cells needs 24 bytes, and 23 is rejected.
  if (size < 6 + cellSize || (size - 6) % cellSize != 0) {
    RaiseInvalidRecord(Id());
  }
  const std::size_t cells = (size - 6) / cellSize;
  // The last column, first + cells - 1, must stay within 255. A first column of 254 with 3 cells
  // gives 256 and is rejected.
  if (GetWord(2) + cells - 1 > static_cast<std::size_t>(kMaxColumn)) {
    RaiseInvalidRecord(Id());
  }
}

TMulBlankRecord::TMulBlankRecord(std::uint16_t id, TRecordData data) : TMultipleValueRecord(id, std::move(data)) {
  CheckRun(2);
}

std::unique_ptr<TBaseRecord> TMulBlankRecord::Clone() const { return std::make_unique<TMulBlankRecord>(*this); }

// The size is 6+2n, so this turns true once the cursor reaches n. For n=3 and size 12, a cursor of
// 3 gives 12 >= 12.
bool TMulBlankRecord::EndReached() const { return (m_cursor + 1) * 2 + 4 >= Data().size(); }

std::unique_ptr<TCellRecord> TMulBlankRecord::ExtractOneRecord() {
  // Columns come from the first column plus the cursor, and the trailing last-column word is not
  // read.
  const auto column = static_cast<std::uint16_t>(GetWord(2) + m_cursor);
  auto cell = TBlankRecord::Create(GetWord(0), column, GetWord(4 + 2 * m_cursor));
  ++m_cursor;
  return cell;
}

TMulRKRecord::TMulRKRecord(std::uint16_t id, TRecordData data) : TMultipleValueRecord(id, std::move(data)) {
  CheckRun(6);
}

std::unique_ptr<TBaseRecord> TMulRKRecord::Clone() const { return std::make_unique<TMulRKRecord>(*this); }

// The size is 6+6n, so this turns true at cursor n. For n=1 and size 12, a cursor of 0 gives 10
// and a cursor of 1 gives 16.
bool TMulRKRecord::EndReached() const { return (m_cursor + 1) * 6 + 4 >= Data().size(); }

std::unique_ptr<TCellRecord> TMulRKRecord::ExtractOneRecord() {
  const auto column = static_cast<std::uint16_t>(GetWord(2) + m_cursor);
  auto cell = TRKRecord::Create(GetWord(0), column, GetWord(4 + 6 * m_cursor));
  // The cell's RK is copied unchanged from 6+6k, right after its XF at 4+6k.
  cell->SetCardinal(6, GetCardinal(6 + 6 * m_cursor));
  ++m_cursor;
  return cell;
}

} // namespace foliant
