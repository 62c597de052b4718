#pragma once
// A chart sheet: its chart records in file order (BEGIN/END blocks nested to any depth),
// kept by a chart substream with the CODENAME and the CONTINUE records that followed its
// EOF (never written). Only records outside every BEGIN/END block are taken as the sheet's
// well-known records; new ones are appended to the chart records.

#include "xlsAdapter/sheet/Sheet.h"

namespace foliant {

class TChartRecordList;
class TChartSubstream;

class TXlsChart final : public TSheet {
public:
  explicit TXlsChart(TWorkbookGlobals& globals);
  ~TXlsChart() override;

  // Frees the chart records and the kept CONTINUE records; the CODENAME stays.
  void Clear() override;
  // A BOF inside raises "Error reading Excel records. File invalid"; DIMENSIONS and ignored
  // records are dropped; LABELSST cells are bound to SST.
  void LoadFromStream(TXlsByteSource& stream, TRecordHeader& header, std::unique_ptr<TBaseRecord> bof,
                      TSST& sst) override;
  // BOF, the chart records, CODENAME, EOF.
  void SaveToStream(TXlsByteSink& stream) override;
  void SaveRangeToStream(TXlsByteSink& stream, std::int32_t sheetIndex, const TXlsCellRange& range) override;
  [[nodiscard]] std::int64_t TotalSizeEx(bool fix) override;
  [[nodiscard]] std::int64_t TotalRangeSize(const TXlsCellRange& range) override { return TotalSizeEx(false); }
  void AssignSheetRecords() override;
  [[nodiscard]] std::unique_ptr<TSheet> Clone() const override;

  void AdjustForInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos, std::int32_t colCount,
                       const TSheetInfo& sheetInfo) override;
  void AdjustForSheetCopy(const TSheetInfo& sheetInfo) override;
  // The chart's cell references move by the offsets (a copied embedded chart).
  void AdjustForCopy(std::int32_t rowOffset, std::int32_t colOffset);

  [[nodiscard]] TChartRecordList& Records();

protected:
  [[nodiscard]] TBaseRecordList& MainRecords() override;
  // A new SCL of 100% at the end of the chart records.
  void CreateZoomRecord() override;
  [[nodiscard]] TCodeNameRecord* CodeNameRecord() const override;
  void SetCodeNameRecord(std::unique_ptr<TCodeNameRecord> record) override;

private:
  std::unique_ptr<TChartSubstream> m_chart;
};

} // namespace foliant
