#include "xlsAdapter/records/FormulaRecords.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsByteStreams.h"
#include "xlsAdapter/records/CellRecords.h"
#include "xlsAdapter/records/SheetInfo.h"
#include "xlsAdapter/strings/ExcelString.h"

#include <algorithm>

namespace foliant {
namespace {

constexpr std::uint16_t kSpecialValueTag = 0xFFFF;
// A STRING record's first piece and each CONTINUE piece of the string image.
constexpr std::size_t kStringFirstPiece = 8219;
constexpr std::size_t kStringNextPiece = 8218;

TFollowerRule StringMayFollow(std::uint16_t nextId) {
  return nextId == kStringRecordId ? TFollowerRule::LeaveInStream : TFollowerRule::Refuse;
}

} // namespace

// ---- ARRAY, TABLE, SHRFMLA ----

TArrayRecord::TArrayRecord(std::uint16_t id, TRecordData data) : TBaseRecord(id, std::move(data)) {
  RequireDataSize(14);
}
std::unique_ptr<TBaseRecord> TArrayRecord::Clone() const { return std::make_unique<TArrayRecord>(*this); }
TFollowerRule TArrayRecord::FollowerRule(std::uint16_t nextId) const { return StringMayFollow(nextId); }

TTableRecord::TTableRecord(std::uint16_t id, TRecordData data) : TBaseRecord(id, std::move(data)) {
  RequireDataSize(16);
  SetWord(6, GetWord(6) | 0x0003);  // always calculate, calculate on load
}
std::unique_ptr<TBaseRecord> TTableRecord::Clone() const { return std::make_unique<TTableRecord>(*this); }
TFollowerRule TTableRecord::FollowerRule(std::uint16_t nextId) const { return StringMayFollow(nextId); }

TShrFmlaRecord::TShrFmlaRecord(std::uint16_t id, TRecordData data) : TBaseRecord(id, std::move(data)) {
  RequireDataSize(10);
}
std::unique_ptr<TBaseRecord> TShrFmlaRecord::Clone() const { return std::make_unique<TShrFmlaRecord>(*this); }
TFollowerRule TShrFmlaRecord::FollowerRule(std::uint16_t nextId) const { return StringMayFollow(nextId); }

// ---- FORMULA ----

TFormulaRecord::TFormulaRecord(std::uint16_t id, TRecordData data) : TCellRecord(id, std::move(data)) {
  RequireDataSize(22);
  RequireDataSize(22 + std::size_t{GetWord(20)});
  if (GetWord(12) != kSpecialValueTag) {
    m_formulaValue = TXlsValue::Double(GetDouble(6));
  } else {
    switch (GetByte(6)) {
      case 0: m_formulaValue = TXlsValue::Text({}); break;  // the STRING record after it fills it
      case 1: m_formulaValue = TXlsValue::Boolean(GetByte(8) == 1); break;
      case 2: {
        const std::uint8_t code = GetByte(8);
        if (CellErrorCode(CellErrorText(code)) == code) {
          m_formulaValue = TXlsValue::Text(std::string(CellErrorText(code)));
        }
        break;
      }
      default: break;
    }
  }
  SetWord(14, GetWord(14) | 0x0002);  // calculate on load
}

TFormulaRecord::TFormulaRecord(const TFormulaRecord& other)
    : TCellRecord(other), m_formulaValue(other.m_formulaValue) {
  if (other.m_table) {
    m_table = std::make_unique<TTableRecord>(*other.m_table);
  }
  if (other.m_array) {
    m_array = std::make_unique<TArrayRecord>(*other.m_array);
  }
}

std::unique_ptr<TBaseRecord> TFormulaRecord::Clone() const {
  auto copy = std::make_unique<TFormulaRecord>(*this);
  copy->ResetCachedResult();
  return copy;
}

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

bool TFormulaRecord::HasTextResult() const {
  return GetWord(12) == kSpecialValueTag && GetByte(6) == 0 && m_formulaValue.Kind() == TXlsValueKind::Text &&
         !m_formulaValue.AsText().empty();
}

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
  const std::uint8_t option = image[2];
  std::size_t first = std::min(image.size(), kStringFirstPiece);
  stream.WriteWord(kStringRecordId);
  stream.WriteWord(static_cast<std::uint16_t>(first));
  stream.WriteData(image.data(), first);
  for (std::size_t at = first; at < image.size();) {
    const std::size_t n = std::min(image.size() - at, kStringNextPiece);
    stream.WriteWord(kContinueRecordId);
    stream.WriteWord(static_cast<std::uint16_t>(n + 1));
    stream.WriteData(&option, 1);
    stream.WriteData(image.data() + at, n);
    at += n;
  }
}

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
  if (Data().empty()) {
    return;  // a name without data (an empty formula)
  }
  RequireDataSize(15);
  RequireDataSize(TokensOffset() + GetWord(4));
}

std::unique_ptr<TBaseRecord> TNameRecord::Clone() const { return std::make_unique<TNameRecord>(*this); }

std::size_t TNameRecord::TokensOffset() const {
  const bool wide = (GetByte(14) & 0x01) != 0;
  return 15 + std::size_t{GetByte(3)} * (wide ? 2 : 1);
}

std::u16string TNameRecord::GetName() const {
  if (Data().empty()) {
    return {};
  }
  const bool wide = (GetByte(14) & 0x01) != 0;
  std::u16string name;
  for (std::size_t i = 0; i < GetByte(3); ++i) {
    name += wide ? static_cast<char16_t>(GetWord(15 + 2 * i)) : static_cast<char16_t>(GetByte(15 + i));
  }
  return name;
}

std::int32_t TNameRecord::GetRangeSheet(const TSheetInfo& sheetInfo) const {
  if (Data().empty() || GetWord(4) < 3 || !sheetInfo.GetSheet) {
    return -1;
  }
  const std::size_t at = TokensOffset();
  const std::uint8_t token = GetByte(at) & 0x1F;  // ptgRef3d 0x1A, ptgArea3d 0x1B in any class
  if (token != 0x1A && token != 0x1B) {
    return -1;
  }
  return sheetInfo.GetSheet(GetWord(at + 1));
}

void TNameRecord::AdjustForInsertSheets(std::int32_t firstSheet, std::int32_t count) {
  if (Data().size() >= 10 && GetNameSheet() >= firstSheet && GetNameSheet() >= 0) {
    IncWord(Data(), 8, count, 65001);
  }
}

void TNameRecord::AdjustForInsert(std::int32_t, std::int32_t, std::int32_t, std::int32_t, const TSheetInfo&) {}

void TNameRecord::AdjustForSheetCopy(const TSheetInfo& sheetInfo) {
  if (Data().size() >= 10) {
    SetWord(8, static_cast<std::uint16_t>(sheetInfo.InsSheet + 1));
  }
}

} // namespace foliant
