#pragma once
// A sheet of a kind this engine does not model (a macro or dialog sheet): its records kept
// in one list and written back unchanged.

#include "xlsAdapter/sheet/Sheet.h"

namespace foliant {

class TXlsUnsupportedSheet final : public TSheet {
public:
  explicit TXlsUnsupportedSheet(TWorkbookGlobals& globals) : TSheet(globals) {}

  void Clear() override;
  // A BOF inside raises "Error reading Excel records. File invalid"; DIMENSIONS and ignored
  // records are dropped; LABELSST cells are bound to SST.
  void LoadFromStream(TXlsByteSource& stream, TRecordHeader& header, std::unique_ptr<TBaseRecord> bof,
                      TSST& sst) override;
  // BOF, the records, CODENAME, EOF.
  void SaveToStream(TXlsByteSink& stream) override;
  void SaveRangeToStream(TXlsByteSink& stream, std::int32_t sheetIndex, const TXlsCellRange& range) override;
  [[nodiscard]] std::int64_t TotalSizeEx(bool fix) override;
  [[nodiscard]] std::int64_t TotalRangeSize(const TXlsCellRange& range) override { return TotalSizeEx(false); }
  void AssignSheetRecords() override { AssignFromList(m_list); }
  [[nodiscard]] std::unique_ptr<TSheet> Clone() const override;

  [[nodiscard]] const TSheetRecordList& Records() const { return m_list; }

protected:
  [[nodiscard]] TBaseRecordList& MainRecords() override { return m_list; }
  // The zoom of such a sheet stays as it is.
  void CreateZoomRecord() override {}

private:
  TSheetRecordList m_list;
};

} // namespace foliant
