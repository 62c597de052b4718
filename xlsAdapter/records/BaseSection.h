#pragma once
// A section of the workbook stream from its BOF to its EOF: the workbook globals and every
// sheet derive from it.

#include "xlsAdapter/base/XlsCellRange.h"
#include "xlsAdapter/records/BaseRecord.h"
#include "xlsAdapter/records/RecordFactory.h"

#include <memory>

namespace foliant {

class TSST;
class TXlsByteSource;

class TBaseSection {
public:
  TBaseSection() = default;
  virtual ~TBaseSection() = default;
  TBaseSection(const TBaseSection&) = delete;
  TBaseSection& operator=(const TBaseSection&) = delete;

  // Frees BOF and EOF (subclasses clear their lists too).
  virtual void Clear();
  // The size of the whole section as it will be written; the base counts BOF and EOF.
  // (Not const: sizing puts the string table in order and lets formulas prepare.)
  [[nodiscard]] virtual std::int64_t TotalSize();
  // The size when only a range of cells is written.
  [[nodiscard]] virtual std::int64_t TotalRangeSize(const TXlsCellRange& range) { return TotalSize(); }
  // Reads the section's records after its BOF until the EOF; Header holds the next
  // record's header.
  virtual void LoadFromStream(TXlsByteSource& stream, TRecordHeader& header, std::unique_ptr<TBaseRecord> bof,
                              TSST& sst) = 0;
  virtual void SaveToStream(TXlsByteSink& stream) = 0;
  virtual void SaveRangeToStream(TXlsByteSink& stream, std::int32_t sheetIndex, const TXlsCellRange& range) = 0;

  [[nodiscard]] TBaseRecord* Bof() const { return m_bof.get(); }
  [[nodiscard]] TBaseRecord* Eof() const { return m_eof.get(); }

protected:
  // Raises "A section of the workbook is not loaded" without BOF or EOF.
  void RequireLoaded() const;

  std::unique_ptr<TBaseRecord> m_bof;
  std::unique_ptr<TBaseRecord> m_eof;
};

} // namespace foliant
