/*
 * Reads, writes and moves the nine 16-bit words of a client anchor held in the record's data.
 * AdjustAnchor is the entry point when rows or columns change: placement 0 shifts each corner on
 * its own through MoveCorner, and placements 1 and 2 shift the top-left corner through MoveBox.
 * RestoreAnchorPosition then uses the distances saved by SaveAnchorPosition to put back the second
 * corner (placements 1 and 2) or all four corners (placement 3). Distances must be saved, through
 * SetAnchor or SaveAnchorPosition, before a later restore can put anything back.
 */
#include "xlsAdapter/drawing/escher/EscherClientAnchorRecord.h"

#include "xlsAdapter/base/XlsBuffer.h"
#include "xlsAdapter/drawing/SheetMeasure.h"
#include "xlsAdapter/drawing/escher/EscherCaches.h"
#include "xlsAdapter/drawing/escher/EscherSpContainerRecord.h"
#include "xlsAdapter/records/SheetInfo.h"

namespace foliant {
namespace {

// Nine 16-bit words; Valid requires at least this many bytes, and Store and GetAnchor touch only
// these.
constexpr std::size_t kAnchorSize = 18;
// Highest row and column indexes, given to IncMaxMin as the limit for a moved row or column.
constexpr std::int64_t kMaxRowIndex = 65535;
constexpr std::int64_t kMaxColIndex = 255;

// Placement 0: one corner moves by itself; a corner pushed into deleted cells loses its
// offset.
void MoveCorner(std::uint16_t& cell, std::uint16_t& offset, std::int32_t pos, std::int32_t count, std::int64_t max) {
  // A corner above or left of the change point is not touched by the insert or delete.
  if (cell < pos) {
    return;
  }
  // Only a deletion (negative count) can push the corner before Pos. With Pos 5 and Count -3, a
  // corner at 6 gives 3, so its offset is reset; a corner at 8 gives 5 and keeps its offset.
  if (static_cast<std::int64_t>(cell) + count < pos) {
    offset = 0;
  }
  IncMaxMin(cell, count, max, pos);
}

// Placements 1 and 2: the first corner moves and the second follows it by as much.
void MoveBox(std::uint16_t& first, std::uint16_t& second, std::int32_t pos, std::int32_t count, std::int64_t max) {
  if (first < pos) {
    return;
  }
  // The second corner moves by what the first actually moved after IncMaxMin limited it, not by
  // Count, and the first corner's new index is its lower limit. First 10 and second 12, with 3
  // rows inserted at 5, become 13 and 15.
  const std::uint16_t before = first;
  IncMaxMin(first, count, max, pos);
  IncMaxMin(second, static_cast<std::int64_t>(first) - before, max, first);
}

} // namespace

TEscherClientAnchorRecord::TEscherClientAnchorRecord(const TEscherRecordHeader& header,
                                                     TEscherDwgGroupCache* groupCache, TEscherDwgCache* dwgCache,
                                                     TEscherContainerRecord* parent)
    : TEscherRecordWithCopy(header, groupCache, dwgCache, parent) {
  // Without an anchor cache the record still works, but AdjustAnchors will never reach it.
  if (dwgCache != nullptr && dwgCache->AnchorCache) {
    dwgCache->AnchorCache->Add(this);
  }
  if (auto* shape = dynamic_cast<TEscherSpContainerRecord*>(parent)) {
    shape->SetClientAnchor(this);
  }
}

TEscherClientAnchorRecord::~TEscherClientAnchorRecord() {
  // While the whole drawing is freed the caches go as one, so removal record by record is skipped.
  if (!DrawingDestroying() && DwgCache() != nullptr && DwgCache()->AnchorCache) {
    DwgCache()->AnchorCache->Remove(this);
  }
  // The shape is cleared only if it still points here, since another anchor may have replaced this
  // one.
  if (auto* shape = dynamic_cast<TEscherSpContainerRecord*>(Parent());
      shape != nullptr && shape->ClientAnchor() == this) {
    shape->SetClientAnchor(nullptr);
  }
}

std::unique_ptr<TEscherClientAnchorRecord> TEscherClientAnchorRecord::CreateNew(const TClientAnchor& anchor,
                                                                                const TSheetMeasure* sheet,
                                                                                TEscherDwgGroupCache* groupCache,
                                                                                TEscherDwgCache* dwgCache,
                                                                                TEscherContainerRecord* parent) {
  auto record = std::make_unique<TEscherClientAnchorRecord>(
      TEscherRecordHeader{0x0000, EscherType::ClientAnchor, 0}, groupCache, dwgCache, parent);
  // The data are zero-filled to full size first, so Valid holds and the Store inside SetAnchor
  // actually writes.
  record->SetData(TRecordData(kAnchorSize, 0));
  record->SetAnchor(anchor, sheet);
  return record;
}

bool TEscherClientAnchorRecord::Valid() const { return Data().size() >= kAnchorSize; }

TClientAnchor TEscherClientAnchorRecord::GetAnchor() const {
  if (!Valid()) {
    return {};
  }
  const auto& d = Data();
  return TClientAnchor{GetWord(d, 0),  GetWord(d, 2),  GetWord(d, 4),  GetWord(d, 6), GetWord(d, 8),
                       GetWord(d, 10), GetWord(d, 12), GetWord(d, 14), GetWord(d, 16)};
}

void TEscherClientAnchorRecord::Store(const TClientAnchor& a) {
  if (!Valid()) {
    return;
  }
  auto& d = MutableData();
  // Word i goes to byte 2*i: Flag at 0, Col1 at 2, Row1 at 6 and Dy2 at 16.
  const std::uint16_t words[] = {a.Flag, a.Col1, a.Dx1, a.Row1, a.Dy1, a.Col2, a.Dx2, a.Row2, a.Dy2};
  for (std::size_t i = 0; i < 9; ++i) {
    SetWord(d, 2 * i, words[i]);
  }
}

void TEscherClientAnchorRecord::SetAnchor(const TClientAnchor& anchor, const TSheetMeasure* sheet) {
  Store(anchor);
  SaveAnchorPosition(sheet);
}

void TEscherClientAnchorRecord::SaveAnchorPosition(const TSheetMeasure* sheet) {
  // Placement 0 moves with its cells and never restores, so nothing is measured for it.
  if (sheet == nullptr || !Valid() || Placement() == 0) {
    return;
  }
  const TClientAnchor a = GetAnchor();
  m_savedX1 = sheet->Distance(TSheetAxis::Columns, a.Col1, a.Dx1);
  m_savedX2 = sheet->Distance(TSheetAxis::Columns, a.Col2, a.Dx2);
  m_savedY1 = sheet->Distance(TSheetAxis::Rows, a.Row1, a.Dy1);
  m_savedY2 = sheet->Distance(TSheetAxis::Rows, a.Row2, a.Dy2);
}

void TEscherClientAnchorRecord::RestoreAnchorPosition(const TSheetMeasure* sheet) {
  if (sheet == nullptr || !Valid()) {
    return;
  }
  TClientAnchor a = GetAnchor();
  const int placement = a.Flag & 3;
  // The saved width and height are laid out from the current top-left corner. With saved X1 100
  // and X2 250, and the first corner now at 400, the second corner is located at 550.
  if (placement == 1 || placement == 2) {
    const std::int64_t x = sheet->Distance(TSheetAxis::Columns, a.Col1, a.Dx1);
    const std::int64_t y = sheet->Distance(TSheetAxis::Rows, a.Row1, a.Dy1);
    sheet->Locate(TSheetAxis::Columns, x + m_savedX2 - m_savedX1, a.Col2, a.Dx2);
    sheet->Locate(TSheetAxis::Rows, y + m_savedY2 - m_savedY1, a.Row2, a.Dy2);
  } else if (placement == 3) {
    sheet->Locate(TSheetAxis::Columns, m_savedX1, a.Col1, a.Dx1);
    sheet->Locate(TSheetAxis::Columns, m_savedX2, a.Col2, a.Dx2);
    sheet->Locate(TSheetAxis::Rows, m_savedY1, a.Row1, a.Dy1);
    sheet->Locate(TSheetAxis::Rows, m_savedY2, a.Row2, a.Dy2);
  } else {
    return;
  }
  Store(a);
}

void TEscherClientAnchorRecord::AdjustAnchor(const TAnchorChange& change) {
  // A change on a sheet other than the drawing's own leaves the anchor alone.
  if (!Valid() || change.SheetInfo == nullptr || change.SheetInfo->InsSheet != change.SheetInfo->FormulaSheet) {
    return;
  }
  TClientAnchor a = GetAnchor();
  // ForcePlacement makes any anchor move as a box. The later restore still reads the stored flag,
  // so a forced anchor whose flag is 0 keeps the corners MoveBox gave it.
  const int placement = change.ForcePlacement ? 2 : (a.Flag & 3);
  if (placement == 0) {
    MoveCorner(a.Row1, a.Dy1, change.RowPos, change.RowCount, kMaxRowIndex);
    MoveCorner(a.Row2, a.Dy2, change.RowPos, change.RowCount, kMaxRowIndex);
    MoveCorner(a.Col1, a.Dx1, change.ColPos, change.ColCount, kMaxColIndex);
    MoveCorner(a.Col2, a.Dx2, change.ColPos, change.ColCount, kMaxColIndex);
    Store(a);
    return;
  }
  if (placement == 1 || placement == 2) {
    MoveBox(a.Row1, a.Row2, change.RowPos, change.RowCount, kMaxRowIndex);
    MoveBox(a.Col1, a.Col2, change.ColPos, change.ColCount, kMaxColIndex);
    Store(a);
  }
  // For placements 1 and 2 with a sheet, this relocates the second corner and replaces what
  // MoveBox gave it. Placement 3 is never moved above and only returns to its saved corners here.
  RestoreAnchorPosition(change.Sheet);
}

bool TEscherClientAnchorRecord::Inside(std::int32_t firstRow, std::int32_t lastRow, std::int32_t lastCol,
                                       std::int32_t firstCol) const {
  const TClientAnchor a = GetAnchor();
  // The parameters come as firstRow, lastRow, lastCol, firstCol. The whole rectangle of corner
  // cells must lie within the range, and offsets are ignored.
  return a.Row1 >= firstRow && a.Row2 <= lastRow && a.Col1 >= firstCol && a.Col2 <= lastCol;
}

bool TEscherClientAnchorRecord::IsInsideForCopy(std::int32_t firstRow, std::int32_t lastRow, std::int32_t lastCol,
                                                std::int32_t firstCol) const {
  // An anchor too short to read counts as outside.
  return Valid() && (Placement() == 0 || Placement() == 2) && Inside(firstRow, lastRow, lastCol, firstCol);
}

bool TEscherClientAnchorRecord::IsInsideForDelete(std::int32_t firstRow, std::int32_t lastRow, std::int32_t lastCol,
                                                  std::int32_t firstCol) const {
  return Valid() && Placement() == 0 && Inside(firstRow, lastRow, lastCol, firstCol);
}

void TEscherClientAnchorRecord::CopyFrom(TEscherRecord& source, const TEscherCopyArgs& args) {
  TEscherDataRecord::CopyFrom(source, args);
  // The cast takes Source to be an anchor record.
  auto& original = static_cast<TEscherClientAnchorRecord&>(source);
  m_savedX1 = original.m_savedX1;
  m_savedX2 = original.m_savedX2;
  m_savedY1 = original.m_savedY1;
  m_savedY2 = original.m_savedY2;
  // The copy keeps the original's saved distances rather than measuring its own, and its row and
  // column shifts wrap at 16 bits.
  if (Valid()) {
    TClientAnchor a = GetAnchor();
    a.Row1 = static_cast<std::uint16_t>(a.Row1 + args.RowOffset);
    a.Row2 = static_cast<std::uint16_t>(a.Row2 + args.RowOffset);
    a.Col1 = static_cast<std::uint16_t>(a.Col1 + args.ColOffset);
    a.Col2 = static_cast<std::uint16_t>(a.Col2 + args.ColOffset);
    Store(a);
  }
  // The original, not the copy, is restored against Sheet here.
  original.RestoreAnchorPosition(args.Sheet);
}

} // namespace foliant
