/*
 * Implements a worksheet: records in a first and a second list, with page breaks, column info,
 * cells, drawing and notes between them, and ranges and links after them. Sizing and writing walk
 * these stores in one order between BOF and EOF, with the CODENAME just before EOF. A range save
 * writes only what lies in the range and no drawing, and TotalRangeSize must add up the same
 * pieces. Clone copies every store, relinks the notes to the copied drawing, and only then points
 * m_known at the copied records.
 */
#include "xlsAdapter/sheet/WorkSheet.h"

#include "xlsAdapter/globals/WorkbookGlobals.h"
#include "xlsAdapter/records/SheetListRecords.h"
#include "xlsAdapter/records/WindowRecords.h"

#include <algorithm>

namespace foliant {

TWorkSheet::TWorkSheet(TWorkbookGlobals& globals)
    : TSheet(globals),
      m_cells(globals, m_colInfo),
      m_drawing(&globals.DrawingGroup(), &globals.SST()),
      m_layout(m_cells, m_colInfo, m_firstList, m_known.Guts),
      m_measure(m_layout) {}

TWorkSheet::~TWorkSheet() = default;

// The constructor leaves the sheet without BOF and EOF, so LoadEmptySheet runs before the sheet is
// handed out.
std::unique_ptr<TWorkSheet> TWorkSheet::CreateEmpty(TWorkbookGlobals& globals) {
  auto sheet = std::make_unique<TWorkSheet>(globals);
  sheet->LoadEmptySheet();
  return sheet;
}

void TWorkSheet::Clear() {
  TSheet::Clear();
  // The drawing first: the notes then have no boxes left to free one by one.
  m_drawing.Clear();
  m_notes.Clear();
  m_firstList.Clear();
  m_secondList.Clear();
  m_hPageBreaks.Clear();
  m_vPageBreaks.Clear();
  m_cells.Clear();
  m_ranges.Clear();
  m_colInfo.Clear();
  m_links.Clear();
  // The layout defaults go back to the values of a new sheet, because Clear keeps the layout
  // object.
  m_layout.SetDefaultRowHeight(TSheetLayout::kNewSheetRowHeight);
  m_layout.SetDefaultColWidth(TSheetLayout::kNewSheetColWidth);
}

void TWorkSheet::ResetToEmpty() {
  Clear();
  LoadEmptySheet();
}

void TWorkSheet::AssignSheetRecords() {
  // The second list is assigned after the first, so a well-known id found in both ends up
  // referring to the second list's record.
  AssignFromList(m_firstList);
  AssignFromList(m_secondList);
}

std::unique_ptr<TSheet> TWorkSheet::Clone() const {
  auto copy = std::make_unique<TWorkSheet>(m_globals);
  CloneFrameInto(*copy);
  copy->m_firstList.CopyFrom(&m_firstList);
  copy->m_secondList.CopyFrom(&m_secondList);
  copy->m_hPageBreaks.CopyFrom(m_hPageBreaks);
  copy->m_vPageBreaks.CopyFrom(m_vPageBreaks);
  // Column info, default sizes and cells are copied before the drawing, which is copied using the
  // copy's own measure.
  copy->m_colInfo.CopyFrom(m_colInfo);
  copy->m_layout.SetDefaultRowHeight(m_layout.DefaultRowHeight());
  copy->m_layout.SetDefaultColWidth(m_layout.DefaultColWidth());
  copy->m_cells.CopyFrom(m_cells);
  copy->m_drawing.CopyFrom(m_drawing, copy->Measure());
  copy->m_ranges.CopyFrom(m_ranges);
  copy->m_notes.CopyFrom(m_notes);
  copy->m_links.CopyFrom(m_links);
  // The notes are linked only after both the notes and the drawing exist in the copy.
  copy->m_notes.LinkDrawing(copy->m_drawing);
  copy->m_dimensionsAsRead = m_dimensionsAsRead;
  // Done last, so m_known points at the copy's records and not at the original's.
  copy->AssignSheetRecords();
  return copy;
}

TBaseRecordList& TWorkSheet::ListHolding(const TBaseRecord& record) {
  // Any record not found in the second list, including one in neither list, is treated as part of
  // the first list.
  return m_secondList.IndexOf(&record) >= 0 ? static_cast<TBaseRecordList&>(m_secondList) : m_firstList;
}

// ---- sizes and saving ----

std::int64_t TWorkSheet::TotalSizeEx(bool fix) {
  // Every store is counted, the drawing included. Fix is passed only to the cells.
  return TSheet::TotalSizeEx(fix) + m_firstList.TotalSize() + m_hPageBreaks.TotalSize() + m_vPageBreaks.TotalSize() +
         m_colInfo.TotalSize() + m_cells.TotalSize(fix) + m_drawing.TotalSize() + m_notes.TotalSize() +
         m_secondList.TotalSize() + m_ranges.TotalSize() + m_links.TotalSize();
}

void TWorkSheet::SaveToStream(TXlsByteSink& stream) { WriteSections(stream, nullptr); }

void TWorkSheet::SaveRangeToStream(TXlsByteSink& stream, std::int32_t, const TXlsCellRange& range) {
  WriteSections(stream, &range);
}

// The whole sheet, or (with a range) only what of each store lies inside it and no drawing.
void TWorkSheet::WriteSections(TXlsByteSink& stream, const TXlsCellRange* range) {
  // Raises for a sheet without BOF or EOF before anything is written.
  RequireLoaded();
  m_bof->SaveToStream(stream);
  // The gutters are recomputed before any list is written, so the GUTS record goes out up to date.
  m_layout.UpdateGuts();
  m_firstList.SaveToStream(stream);
  m_hPageBreaks.SaveToStream(stream);
  m_vPageBreaks.SaveToStream(stream);
  if (range == nullptr) {
    m_colInfo.SaveToStream(stream);
    m_cells.SaveToStream(stream);
    m_drawing.SaveToStream(stream);
    m_notes.SaveToStream(stream);
  } else {
    m_colInfo.SaveRangeToStream(stream, *range);
    m_cells.SaveRangeToStream(stream, *range);
    m_notes.SaveRangeToStream(stream, *range);
  }
  m_secondList.SaveToStream(stream);
  if (range == nullptr) {
    m_ranges.SaveToStream(stream);
    m_links.SaveToStream(stream);
  } else {
    m_ranges.SaveRangeToStream(stream, *range);
    m_links.SaveRangeToStream(stream, *range);
  }
  // The CODENAME is in no list, so it is written here, just before EOF.
  if (TCodeNameRecord* codeName = CodeNameRecord()) {
    codeName->SaveToStream(stream);
  }
  m_eof->SaveToStream(stream);
}

// A range save writes no drawing, so its size leaves the drawing out as well: the two must
// agree, since the sizes place the sheets in the stream.
std::int64_t TWorkSheet::TotalRangeSize(const TXlsCellRange& range) {
  return TSheet::TotalSizeEx(false) + m_firstList.TotalSize() + m_hPageBreaks.TotalSize() + m_vPageBreaks.TotalSize() +
         m_colInfo.TotalRangeSize(range) + m_cells.TotalRangeSize(range) + m_notes.TotalRangeSize(range, false) +
         m_secondList.TotalSize() + m_ranges.TotalRangeSize(range) + m_links.TotalRangeSize(range);
}

// ---- zoom and panes ----

void TWorkSheet::CreateZoomRecord() {
  // The SCL goes at index 1 of the second list, so that list needs at least two records. Otherwise
  // no SCL is made and m_known.Scl stays null.
  if (m_secondList.Count() < 2) {
    return;
  }
  auto scl = TSCLRecord::Create(100);
  m_known.Scl = scl.get();
  m_secondList.Insert(1, std::move(scl));
}

void TWorkSheet::EnsurePaneRecord(bool present) {
  if (!present) {
    if (TPaneRecord* pane = m_known.Pane) {
      TBaseRecordList& list = ListHolding(*pane);
      const std::int64_t index = list.IndexOf(pane);
      // The reference is cleared before the delete, so m_known never holds a freed record. A PANE
      // not found in its list is only forgotten.
      m_known.Pane = nullptr;
      if (index >= 0) {
        list.Delete(static_cast<std::size_t>(index));
      }
    }
    return;
  }
  // The PANE is also inserted at index 1, so a PANE and an SCL made later end up in the reverse
  // order of their making.
  if (m_known.Pane == nullptr && m_secondList.Count() >= 2) {
    auto pane = TPaneRecord::Create();
    m_known.Pane = pane.get();
    m_secondList.Insert(1, std::move(pane));
  }
}

void TWorkSheet::DeleteRecords(TBaseRecordList& list, std::initializer_list<std::uint16_t> ids) {
  // Walks backwards, so deleting entry i does not shift the entries still to be checked. Each
  // record is forgotten before it is freed.
  for (std::size_t i = list.Count(); i-- > 0;) {
    const TBaseRecord* record = list.Items(i);
    if (record != nullptr && std::find(ids.begin(), ids.end(), record->Id()) != ids.end()) {
      m_known.Forget(record);
      list.Delete(i);
    }
  }
}

} // namespace foliant
