/*
 * Fits a chart substream into the sheet interface: almost every call is passed on to the owned
 * TChartSubstream, which keeps the chart records and the CODENAME. Clear and LoadFromStream carry
 * the CODENAME across the substream's own reset. Loading hands each record to AssignSheetRecord
 * while it is read. Clone instead rebuilds the well-known records afterwards with
 * AssignSheetRecords, because the pointers they hold must refer to the copy's records.
 */
#include "xlsAdapter/sheet/XlsChart.h"

#include "xlsAdapter/drawing/chart/ChartRecords.h"
#include "xlsAdapter/drawing/chart/ChartSubstream.h"
#include "xlsAdapter/records/SheetListRecords.h"
#include "xlsAdapter/records/WindowRecords.h"

namespace foliant {

TXlsChart::TXlsChart(TWorkbookGlobals& globals) : TSheet(globals), m_chart(std::make_unique<TChartSubstream>()) {}

TXlsChart::~TXlsChart() = default;

TChartRecordList& TXlsChart::Records() { return m_chart->Records(); }

TBaseRecordList& TXlsChart::MainRecords() { return m_chart->Records(); }

TCodeNameRecord* TXlsChart::CodeNameRecord() const { return dynamic_cast<TCodeNameRecord*>(m_chart->CodeName()); }

void TXlsChart::SetCodeNameRecord(std::unique_ptr<TCodeNameRecord> record) { m_chart->SetCodeName(std::move(record)); }

void TXlsChart::Clear() {
  TSheet::Clear();
  // The CODENAME is cloned before the substream is cleared and set back afterwards, so a cleared
  // chart keeps its code name.
  std::unique_ptr<TBaseRecord> codeName = SafeCloneRecord(m_chart->CodeName());
  m_chart->Clear();
  m_chart->SetCodeName(std::move(codeName));
}

void TXlsChart::LoadFromStream(TXlsByteSource& stream, TRecordHeader& header, std::unique_ptr<TBaseRecord> bof,
                               TSST& sst) {
  Clear();
  // Clear has just restored the old CODENAME; this copy is put back only when the stream brings no
  // CODENAME of its own.
  std::unique_ptr<TBaseRecord> keptCodeName = SafeCloneRecord(m_chart->CodeName());
  m_chart->LoadFromStream(stream, header, std::move(bof), &sst,
                          [this](TBaseRecord& record) { AssignSheetRecord(record); });
  if (m_chart->CodeName() == nullptr) {
    m_chart->SetCodeName(std::move(keptCodeName));
  }
  m_dimensionsAsRead = m_chart->DimensionsAsRead();
}

void TXlsChart::SaveToStream(TXlsByteSink& stream) { m_chart->SaveToStream(stream); }

// A chart is always written whole: the sheet index and the range are ignored.
void TXlsChart::SaveRangeToStream(TXlsByteSink& stream, std::int32_t, const TXlsCellRange&) { SaveToStream(stream); }

// The flag is ignored; the size is the substream's own total.
std::int64_t TXlsChart::TotalSizeEx(bool) { return m_chart->TotalSize(); }

// As when the chart was read, only records outside every BEGIN/END block count.
void TXlsChart::AssignSheetRecords() {
  const TChartRecordList& records = m_chart->Records();
  std::int64_t depth = 0;
  for (std::size_t i = 0; i < records.Count(); ++i) {
    TBaseRecord* record = records.Items(i);
    if (record == nullptr) {
      continue;
    }
    // The record is offered before the depth changes, so a BEGIN at depth 0 counts but its END
    // does not. For example, SCL, BEGIN, X, END, Y: SCL and BEGIN are assigned at depth 0, X at
    // depth 1 and END at depth 1 are skipped, and Y at depth 0 is assigned again.
    if (depth == 0) {
      AssignSheetRecord(*record);
    }
    if (record->Id() == kChartBeginRecordId) {
      ++depth;
    } else if (record->Id() == kChartEndRecordId && depth > 0) {
      --depth;
    }
  }
}

std::unique_ptr<TSheet> TXlsChart::Clone() const {
  auto copy = std::make_unique<TXlsChart>(m_globals);
  copy->m_chart = m_chart->Clone();
  // The copy is given no CODENAME.
  copy->m_chart->SetCodeName(nullptr);
  copy->m_dimensionsAsRead = m_dimensionsAsRead;
  // The known-record pointers must refer to the copy's own records, not to the source's records.
  copy->AssignSheetRecords();
  return copy;
}

void TXlsChart::CreateZoomRecord() {
  auto scl = TSCLRecord::Create(100);
  // The pointer stays valid after the move, because moving the unique_ptr does not move the record
  // it owns.
  m_known.Scl = scl.get();
  m_chart->Records().AddRecord(std::move(scl));
}

void TXlsChart::AdjustForInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos, std::int32_t colCount,
                                const TSheetInfo& sheetInfo) {
  // The record list takes the column count before the column position, which is the reverse of
  // this method's order.
  m_chart->Records().AdjustForInsert(rowPos, rowCount, sheetInfo, colCount, colPos);
}

void TXlsChart::AdjustForSheetCopy(const TSheetInfo& sheetInfo) { m_chart->Records().AdjustForSheetCopy(sheetInfo); }

void TXlsChart::AdjustForCopy(std::int32_t rowOffset, std::int32_t colOffset) {
  m_chart->Records().AdjustForCopy(rowOffset, colOffset);
}

} // namespace foliant
