// Objects of the active sheet and of the workbook: comments, pictures, hyperlinks, named
// ranges and the autofilter.

#include "xlsAdapter/facade/TXLSFile.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsByteStreams.h"
#include "xlsAdapter/base/XlsUnicode.h"
#include "xlsAdapter/formula/FormulaCells.h"
#include "xlsAdapter/sheet/WorkSheet.h"
#include "xlsAdapter/workbook/Workbook.h"

namespace foliant {
namespace {

// The range message for an index outside First..Last.
void CheckIndex(std::int64_t index, const char* property, std::int64_t first, std::int64_t last) {
  // Both bounds are inclusive. With an empty list, last is -1, so every index raises the range
  // error carrying the index, the property name and both bounds.
  if (index < first || index > last) {
    RaiseXls(TXlsMessage::PropertyIndexOutOfRange, {index, std::string(property), first, last});
  }
}

TImageProperties ZeroBased(const TImageProperties& properties) {
  // Only the four cell coordinates move down by one; offsets and the name are kept.
  TImageProperties stored = properties;
  stored.FirstColumn -= 1;
  stored.FirstRow -= 1;
  stored.LastColumn -= 1;
  stored.LastRow -= 1;
  return stored;
}

// Anchor type 0 moves and sizes with the cells, 2 does neither, any other moves only.
std::uint16_t PlacementOfAnchorType(std::int32_t anchorType) {
  // Worked mapping: 0 gives placement 0, 2 gives 3, and 1 or any other value gives 2.
  switch (anchorType) {
    case 0: return 0;
    case 2: return 3;
    default: return 2;
  }
}

TClientAnchor AnchorOf(const TImageProperties& properties, std::uint16_t flag) {
  // Each one-based cell number is made zero-based and cut to 16 bits, so FirstColumn 3 becomes
  // Col1 2; offsets pass through apart from the cut.
  const auto word = [](std::int32_t value) { return static_cast<std::uint16_t>(value); };
  return TClientAnchor{flag,
                       word(properties.FirstColumn - 1),
                       word(properties.FirstColumnOffset),
                       word(properties.FirstRow - 1),
                       word(properties.FirstRowOffset),
                       word(properties.LastColumn - 1),
                       word(properties.LastColumnOffset),
                       word(properties.LastRow - 1),
                       word(properties.LastRowOffset)};
}

TImageProperties PropertiesOf(const TClientAnchor& anchor, std::string name) {
  // The reverse of AnchorOf for coordinates: cell numbers go back up by one, and the name comes
  // from the caller, not from the anchor.
  return TImageProperties{anchor.Col1 + 1, anchor.Dx1,        anchor.Row1 + 1, anchor.Dy1,
                          anchor.Col2 + 1, anchor.Dx2,        anchor.Row2 + 1, anchor.Dy2,
                          std::move(name)};
}

} // namespace

// ---- comments ----

std::int32_t TXLSFile::GetCommentsCount(std::int32_t row) {
  TWorkSheet* sheet = ActiveWorkSheet();
  // Comments are counted per row; the row is shifted to zero-based.
  return sheet == nullptr ? 0 : static_cast<std::int32_t>(sheet->Notes().CommentsCount(row - 1));
}

std::string TXLSFile::GetCommentText(std::int32_t row, std::int32_t index) {
  TWorkSheet* sheet = ActiveWorkSheet();
  const TNoteRecordList* notes = sheet == nullptr ? nullptr : sheet->Notes().Row(row - 1);
  // The index is a zero-based position within the row's note list; a missing row or an
  // out-of-range index yields an empty string.
  if (notes == nullptr || index < 0 || static_cast<std::size_t>(index) >= notes->Count()) {
    return std::string();
  }
  return notes->Items(static_cast<std::size_t>(index))->GetText();
}

std::int32_t TXLSFile::GetCommentColumn(std::int32_t row, std::int32_t index) {
  TWorkSheet* sheet = ActiveWorkSheet();
  const TNoteRecordList* notes = sheet == nullptr ? nullptr : sheet->Notes().Row(row - 1);
  if (notes == nullptr || index < 0 || static_cast<std::size_t>(index) >= notes->Count()) {
    // When no such note exists the column reads as 1.
    return 1;
  }
  return notes->Items(static_cast<std::size_t>(index))->GetColumn() + 1;
}

void TXLSFile::SetCommentText(std::int32_t row, std::int32_t index, std::string_view text) {
  TWorkSheet* sheet = ActiveWorkSheet();
  const TNoteRecordList* notes = sheet == nullptr ? nullptr : sheet->Notes().Row(row - 1);
  if (notes == nullptr || index < 0 || static_cast<std::size_t>(index) >= notes->Count()) {
    return;
  }
  // Empty text deletes the note rather than storing an empty comment.
  if (text.empty()) {
    sheet->Notes().Delete(row - 1, static_cast<std::size_t>(index));
  } else {
    notes->Items(static_cast<std::size_t>(index))->SetText(text);
  }
  Changed();
}

void TXLSFile::SetCellComment(std::int32_t row, std::int32_t col, const TImageProperties& properties,
                              std::string_view text) {
  TWorkSheet* sheet = ActiveWorkSheet();
  if (sheet == nullptr) {
    return;
  }
  TNoteRecordList* notes = sheet->Notes().Row(row - 1);
  std::size_t index = 0;
  // An existing note at this cell is rewritten through SetCommentText, which deletes it when the
  // text is empty and ignores properties; without one, a new comment is added even when the text
  // is empty.
  if (notes != nullptr && notes->Find(col - 1, index)) {
    SetCommentText(row, static_cast<std::int32_t>(index), text);
    return;
  }
  sheet->AddComment(row - 1, col - 1, ZeroBased(properties), text);
  Changed();
}

std::string TXLSFile::GetCellComment(std::int32_t row, std::int32_t col) {
  TWorkSheet* sheet = ActiveWorkSheet();
  const TNoteRecord* note = sheet == nullptr ? nullptr : sheet->Notes().Find(row - 1, col - 1);
  return note == nullptr ? std::string() : note->GetText();
}

// ---- pictures ----

void TXLSFile::IndexPicturesByRow() {
  // Rebuilds m_rowPictures as a map from one-based row to the zero-based drawing indexes in that
  // row. PictureIndex and GetPicturesCount read it for rows above 0, and none of the picture
  // methods here rebuilds it, so it must be called after the sheet's drawings change and before
  // those calls.
  m_rowPictures = TRowComments();
  TWorkSheet* sheet = ActiveWorkSheet();
  if (sheet == nullptr) {
    return;
  }
  const std::size_t count = sheet->Drawing().DrawingCount();
  for (std::size_t i = 0; i < count; ++i) {
    m_rowPictures.Add(sheet->GetDrawingRow(i) + 1, static_cast<std::int32_t>(i));
  }
}

std::int32_t TXLSFile::PictureIndex(std::int32_t row, std::int32_t index) const {
  // A row of 0 or below means index is already a sheet-wide drawing index, passed on unchecked.
  if (row <= 0) {
    return index;
  }
  const TCommentRowPos& pictures = m_rowPictures.Items(row);
  // Otherwise index picks the index-th picture of that row: if row 3 holds drawings [1, 4], index
  // 1 resolves to drawing 4, and index 2 raises the range error.
  CheckIndex(index, "ImageIndex", 0, static_cast<std::int64_t>(pictures.Count()) - 1);
  return pictures.Items(static_cast<std::size_t>(index));
}

std::int32_t TXLSFile::GetPicturesCount(std::int32_t row) {
  TWorkSheet* sheet = ActiveWorkSheet();
  if (sheet == nullptr) {
    return 0;
  }
  // The total drawing count for a row of 0 or below, otherwise the count recorded for that row by
  // the last IndexPicturesByRow.
  return static_cast<std::int32_t>(row <= 0 ? sheet->Drawing().DrawingCount() : m_rowPictures.Items(row).Count());
}

std::string TXLSFile::GetPictureName(std::int32_t row, std::int32_t index) {
  TWorkSheet* sheet = ActiveWorkSheet();
  return sheet == nullptr ? std::string() : sheet->GetDrawingName(static_cast<std::size_t>(PictureIndex(row, index)));
}

void TXLSFile::AssignPicture(std::int32_t row, std::int32_t index, std::span<const std::uint8_t> data,
                             TXlsPictureType type) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->Drawing().AssignPicture(static_cast<std::size_t>(PictureIndex(row, index)), data, type);
    Changed();
  }
}

void TXLSFile::AssignPictureAndProperties(std::int32_t row, std::int32_t index, std::span<const std::uint8_t> data,
                                          TXlsPictureType type, const TImageProperties& properties,
                                          std::int32_t anchorType) {
  // Each step resolves the index and calls Changed on its own.
  AssignPicture(row, index, data, type);
  AssignPictureProperties(row, index, properties, anchorType);
}

void TXLSFile::AssignPictureProperties(std::int32_t row, std::int32_t index, const TImageProperties& properties,
                                       std::int32_t anchorType) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    // The interface anchor type is first turned into a placement flag, and the sheet's Measure is
    // passed along with the zero-based anchor.
    sheet->Drawing().SetAnchor(static_cast<std::size_t>(PictureIndex(row, index)),
                               AnchorOf(properties, PlacementOfAnchorType(anchorType)), sheet->Measure());
    Changed();
  }
}

void TXLSFile::GetPicture(std::int32_t row, std::int32_t index, TXlsByteSink* data, TXlsPictureType& type,
                          TImageProperties& anchor) {
  // The anchor is reset first, so with no active sheet the caller gets default properties and
  // nothing else is filled.
  anchor = TImageProperties{};
  TWorkSheet* sheet = ActiveWorkSheet();
  if (sheet == nullptr) {
    return;
  }
  const auto picture = static_cast<std::size_t>(PictureIndex(row, index));
  TMemoryByteSink unused;
  // A null sink is replaced by a throwaway memory sink, so the type and anchor are still filled
  // when the picture bytes are not wanted.
  sheet->Drawing().GetPicture(picture, data != nullptr ? *data : unused, type);
  anchor = PropertiesOf(sheet->Drawing().GetAnchor(picture), sheet->GetDrawingName(picture));
}

void TXLSFile::DeleteImage(std::int32_t index) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    // Here the index is a zero-based, sheet-wide drawing index; m_rowPictures is not updated.
    CheckIndex(index, "ImageIndex", 0, static_cast<std::int64_t>(sheet->Drawing().DrawingCount()) - 1);
    sheet->Drawing().DeleteImage(static_cast<std::size_t>(index));
    Changed();
  }
}

void TXLSFile::ClearImage(std::int32_t index) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    CheckIndex(index, "ImageIndex", 0, static_cast<std::int64_t>(sheet->Drawing().DrawingCount()) - 1);
    sheet->Drawing().ClearPicture(static_cast<std::size_t>(index));
    Changed();
  }
}

void TXLSFile::AddImage(std::span<const std::uint8_t> data, TXlsPictureType type, const TImageProperties& properties,
                        std::int32_t placement) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    // Unlike AssignPictureProperties, placement is passed on as given, not through
    // PlacementOfAnchorType.
    sheet->AddImage(data, type, ZeroBased(properties), placement);
    Changed();
  }
}

// ---- hyperlinks ----

std::int32_t TXLSFile::GetHyperLinkCount() {
  TWorkSheet* sheet = ActiveWorkSheet();
  return sheet == nullptr ? 0 : static_cast<std::int32_t>(sheet->HLinks().Count());
}

THyperLink TXLSFile::GetHyperLink(std::int32_t index) {
  // Hyperlinks are numbered from 1. With no active sheet the count is 0, so the range 1..0 rejects
  // every index before ActiveWorkSheet() is dereferenced.
  CheckIndex(index, "HyperLinkIndex", 1, GetHyperLinkCount());
  return ActiveWorkSheet()->HLinks().Items(static_cast<std::size_t>(index - 1))->GetHyperLink();
}

void TXLSFile::SetHyperLink(std::int32_t index, const THyperLink& link) {
  CheckIndex(index, "HyperLinkIndex", 1, GetHyperLinkCount());
  ActiveWorkSheet()->HLinks().Items(static_cast<std::size_t>(index - 1))->SetHyperLink(link);
  Changed();
}

TXlsCellRange TXLSFile::GetHyperLinkCellRange(std::int32_t index) {
  CheckIndex(index, "HyperLinkIndex", 1, GetHyperLinkCount());
  const TXlsCellRange range = ActiveWorkSheet()->HLinks().Items(static_cast<std::size_t>(index - 1))->GetCellRange();
  // The stored zero-based range is shifted to one-based numbering.
  return {range.Left + 1, range.Top + 1, range.Right + 1, range.Bottom + 1};
}

void TXLSFile::SetHyperLinkCellRange(std::int32_t index, const TXlsCellRange& range) {
  CheckIndex(index, "HyperLinkIndex", 1, GetHyperLinkCount());
  // Each corner moves down by one before it is stored.
  ActiveWorkSheet()->HLinks().Items(static_cast<std::size_t>(index - 1))->SetCellRange(
      {range.Left - 1, range.Top - 1, range.Right - 1, range.Bottom - 1});
  Changed();
}

void TXLSFile::AddHyperLink(const TXlsCellRange& range, const THyperLink& link) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    // The new link is appended with a zero-based range, so it takes the last interface number,
    // GetHyperLinkCount().
    sheet->HLinks().Add(
        THLinkRecord::CreateNew({range.Left - 1, range.Top - 1, range.Right - 1, range.Bottom - 1}, link));
    Changed();
  }
}

void TXLSFile::DeleteHyperLink(std::int32_t index) {
  CheckIndex(index, "HyperLinkIndex", 1, GetHyperLinkCount());
  ActiveWorkSheet()->HLinks().Delete(static_cast<std::size_t>(index - 1));
  Changed();
}

// ---- named ranges ----

std::int32_t TXLSFile::GetRangeCount() { return static_cast<std::int32_t>(Book().Globals().Names().Count()); }

std::string TXLSFile::GetRangeName(std::int32_t index) {
  // Named ranges are numbered from 1 and are not range-checked here; the name is converted from
  // UTF-16 to UTF-8.
  return Utf16ToUtf8(Book().Globals().Names().Items(static_cast<std::size_t>(index - 1))->GetName());
}

std::int32_t TXLSFile::GetRangeR1(std::int32_t index) {
  // The stored row and column bounds are zero-based, so each getter adds one and each setter below
  // subtracts one.
  return Book().Globals().Names().Items(static_cast<std::size_t>(index - 1))->GetR1() + 1;
}

std::int32_t TXLSFile::GetRangeR2(std::int32_t index) {
  return Book().Globals().Names().Items(static_cast<std::size_t>(index - 1))->GetR2() + 1;
}

std::int32_t TXLSFile::GetRangeC1(std::int32_t index) {
  return Book().Globals().Names().Items(static_cast<std::size_t>(index - 1))->GetC1() + 1;
}

std::int32_t TXLSFile::GetRangeC2(std::int32_t index) {
  return Book().Globals().Names().Items(static_cast<std::size_t>(index - 1))->GetC2() + 1;
}

void TXLSFile::SetRangeR1(std::int32_t index, std::int32_t value) {
  // EditName applies the lambda to the record at the zero-based position.
  Book().Globals().Names().EditName(static_cast<std::size_t>(index - 1), [&](TNameRecord& name) { name.SetR1(value - 1); });
}

void TXLSFile::SetRangeR2(std::int32_t index, std::int32_t value) {
  Book().Globals().Names().EditName(static_cast<std::size_t>(index - 1), [&](TNameRecord& name) { name.SetR2(value - 1); });
}

void TXLSFile::SetRangeC1(std::int32_t index, std::int32_t value) {
  Book().Globals().Names().EditName(static_cast<std::size_t>(index - 1), [&](TNameRecord& name) { name.SetC1(value - 1); });
}

void TXLSFile::SetRangeC2(std::int32_t index, std::int32_t value) {
  Book().Globals().Names().EditName(static_cast<std::size_t>(index - 1), [&](TNameRecord& name) { name.SetC2(value - 1); });
}

std::int32_t TXLSFile::GetRangeSheet(std::int32_t index) {
  TWorkbookGlobals& globals = Book().Globals();
  // The sheet comes back zero-based and is raised to the interface's numbering.
  return globals.Names().Items(static_cast<std::size_t>(index - 1))->GetRangeSheet(globals.MakeSheetInfo(-1, -1)) + 1;
}

void TXLSFile::AddRange(const TXlsNamedRange& namedRange) {
  TWorkbookGlobals& globals = Book().Globals();
  TXlsNamedRange zeroBased = namedRange;
  // Only the sheet index is shifted; the other fields of the named range are passed as given.
  zeroBased.NameSheetIndex -= 1;
  globals.AddName(zeroBased, MakeNameRecordBuilder(globals));
}

// ---- autofilter ----

void TXLSFile::SetAutoFilter(std::int32_t row, std::int32_t firstCol, std::int32_t lastCol) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    // The filter is set on one row across firstCol..lastCol, all zero-based, together with the
    // active sheet's index.
    sheet->SetAutoFilter(SheetIndex(), row - 1, firstCol - 1, lastCol - 1);
  }
}

void TXLSFile::RemoveAutoFilter() {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->RemoveAutoFilter();
  }
}

bool TXLSFile::HasAutoFilter() {
  const TWorkSheet* sheet = ActiveWorkSheet();
  return sheet != nullptr && sheet->HasAutoFilter();
}

bool TXLSFile::HasAutoFilterAt(std::int32_t row, std::int32_t col) {
  const TWorkSheet* sheet = ActiveWorkSheet();
  // Reports false when there is no active sheet.
  return sheet != nullptr && sheet->HasAutoFilterAt(SheetIndex(), row - 1, col - 1);
}

TXlsCellRange TXLSFile::GetAutoFilterRange() {
  const TWorkSheet* sheet = ActiveWorkSheet();
  if (sheet == nullptr) {
    return {};
  }
  const TXlsCellRange range = sheet->GetAutoFilterRange(SheetIndex());
  // The range is converted from zero-based to one-based numbering.
  return {range.Left + 1, range.Top + 1, range.Right + 1, range.Bottom + 1};
}

} // namespace foliant
