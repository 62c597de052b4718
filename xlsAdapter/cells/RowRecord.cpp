/*
 * Implements the ROW record as word edits on a 16-byte buffer. The constructor checks the size,
 * and CreateStandard fills a zeroed buffer for a new row. The option and XF setters change only
 * their own bits of the words at 12 and 14 and keep the others. Moves on insert and copy go to the
 * shared row/column base with the column part set so that it does not change.
 */
#include "xlsAdapter/cells/RowRecord.h"

#include "xlsAdapter/records/SheetInfo.h"

#include <limits>

namespace foliant {
namespace {
constexpr std::size_t kRowDataSize = 16;
constexpr std::uint16_t kXFMask = 0x0FFF;
} // namespace

TRowRecord::TRowRecord(std::uint16_t id, TRecordData data) : TBaseRowColRecord(id, std::move(data)) {
  RequireDataSize(kRowDataSize);
  SetWord(8, 0);
}

std::unique_ptr<TRowRecord> TRowRecord::CreateStandard(std::uint16_t row) {
  auto record = std::make_unique<TRowRecord>(kRowRecordId, TRecordData(kRowDataSize, 0));
  record->SetRow(row);
  record->SetHeight(kDefaultRowHeight);
  record->SetOptions(kAlwaysSet);
  // The XF word is written directly rather than through SetXF, so kOwnFormat stays off, IsDefault
  // stays true and GetXF still reports the default.
  record->SetWord(14, kDefaultXF);
  return record;
}

std::unique_ptr<TBaseRecord> TRowRecord::Clone() const { return std::make_unique<TRowRecord>(*this); }

void TRowRecord::AdjustForInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t, std::int32_t,
                                 const TSheetInfo& sheetInfo) {
  // No column position is reached, so the column fields stay as they are.
  TBaseRowColRecord::AdjustForInsert(rowPos, rowCount, std::numeric_limits<std::int32_t>::max(), 0, sheetInfo);
}

// A column offset of 0 is passed, so only the row is shifted by RowOffset.
void TRowRecord::AdjustForCopy(std::int32_t rowOffset, std::int32_t) { TBaseRowColRecord::AdjustForCopy(rowOffset, 0); }

void TRowRecord::SetOption(std::uint16_t bits, bool on) {
  SetOptions(static_cast<std::uint16_t>(on ? (Options() | bits) : (Options() & ~bits)));
}

// HasOption needs every bit it is given. Only bits 0-11 hold the XF: a word of 0xF00F with
// kOwnFormat set gives 15.
std::uint16_t TRowRecord::GetXF() const { return HasOption(kOwnFormat) ? (GetWord(14) & kXFMask) : kDefaultXF; }

void TRowRecord::SetXF(std::uint16_t xf) {
  // Setting kOwnFormat means the options no longer equal kAlwaysSet alone, so a row formatted this
  // way is no longer IsDefault.
  SetOption(kOwnFormat | kAlwaysSet, true);
  SetWord(14, static_cast<std::uint16_t>((GetWord(14) & ~kXFMask) | (xf & kXFMask)));
}

void TRowRecord::SetOutlineLevel(int level) {
  // The level is masked to 3 bits and the other option bits are kept, so level 9 is stored as 1.
  SetOptions(static_cast<std::uint16_t>((Options() & ~kOutlineMask) | (level & kOutlineMask)));
}

} // namespace foliant
