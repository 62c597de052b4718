#pragma once
// A chart's substream from its BOF to its EOF: the chart records in file order (BEGIN/END
// blocks nested to any depth), the CODENAME, and the CONTINUE records that followed the
// EOF (more Escher bytes of the drawing around an embedded chart, never written here).
// An embedded chart is one of these; a chart sheet keeps one and assigns its well-known
// records through the top-level hook.

#include "xlsAdapter/drawing/chart/ChartRecordList.h"

#include <functional>
#include <memory>

namespace foliant {

class TSST;
class TXlsByteSource;
struct TRecordHeader;

class TChartSubstream {
public:
  // Called for every record read outside all BEGIN/END blocks.
  using TTopLevelHook = std::function<void(TBaseRecord& record)>;

  TChartSubstream() = default;
  TChartSubstream(const TChartSubstream&) = delete;
  TChartSubstream& operator=(const TChartSubstream&) = delete;

  void Clear();
  // Reads the records after Bof up to the EOF (or an END outside every block). A BOF inside
  // raises "Error reading Excel records. File invalid"; LABELSST cells are bound to SST
  // when one is given; DIMENSIONS and ignored records are dropped.
  void LoadFromStream(TXlsByteSource& stream, TRecordHeader& header, std::unique_ptr<TBaseRecord> bof, TSST* sst,
                      const TTopLevelHook& topLevel = {});
  // BOF, the chart records, CODENAME, EOF; raises "A section of the workbook is not loaded"
  // without BOF or EOF.
  void SaveToStream(TXlsByteSink& stream);
  [[nodiscard]] std::int64_t TotalSize() const;
  // A copy without the kept CONTINUE records.
  [[nodiscard]] std::unique_ptr<TChartSubstream> Clone() const;

  [[nodiscard]] TChartRecordList& Records() { return m_records; }
  [[nodiscard]] const TChartRecordList& Records() const { return m_records; }
  [[nodiscard]] const TRecordData& DimensionsAsRead() const { return m_dimensions; }
  [[nodiscard]] TBaseRecord* CodeName() const { return m_codeName.get(); }
  // Replaces the CODENAME record (none: the chart has no code name).
  void SetCodeName(std::unique_ptr<TBaseRecord> record) { m_codeName = std::move(record); }
  [[nodiscard]] std::unique_ptr<TContinueRecord> TakeTrailingContinue() { return std::move(m_trailingContinue); }

private:
  void PlaceRecord(std::unique_ptr<TBaseRecord> record, TSST* sst);

  std::unique_ptr<TBaseRecord> m_bof;
  TChartRecordList m_records;
  std::unique_ptr<TBaseRecord> m_codeName;
  std::unique_ptr<TBaseRecord> m_eof;
  std::unique_ptr<TContinueRecord> m_trailingContinue;
  TRecordData m_dimensions;
};

} // namespace foliant
