#pragma once
// What a shape's client data record (or client text box) stands for in the BIFF stream:
// the OBJ or TXO record written between the MSODRAWING records, with what belongs to it.

#include "xlsAdapter/records/BaseRecord.h"

#include <cstdint>
#include <memory>

namespace foliant {

class TSST;
class TXlsByteSource;
struct TRecordHeader;
struct TSheetInfo;

class TBaseClientData {
public:
  TBaseClientData() = default;
  virtual ~TBaseClientData() = default;
  TBaseClientData(const TBaseClientData&) = delete;
  TBaseClientData& operator=(const TBaseClientData&) = delete;

  // The object id (0 for objects without one).
  [[nodiscard]] virtual std::uint16_t GetId() const = 0;
  virtual void SetId(std::uint16_t id) = 0;
  // Counter + 1 becomes the id.
  virtual void RenumberId(std::uint16_t& counter) = 0;
  virtual void Clear() = 0;
  [[nodiscard]] virtual std::unique_ptr<TBaseClientData> Clone() const = 0;
  // Takes Record (the OBJ or TXO record just read) and reads what follows it from Stream,
  // whose next record header is in NextHeader. SST binds the cells of an embedded chart.
  virtual void LoadFromStream(TXlsByteSource& stream, TRecordHeader& nextHeader, std::unique_ptr<TBaseRecord> record,
                              TSST* sst) = 0;
  virtual void SaveToStream(TXlsByteSink& stream) = 0;
  [[nodiscard]] virtual std::int64_t TotalSize() const = 0;
  // Formulas of embedded objects follow copies, insertions and sheet copies.
  virtual void AdjustForCopy(std::int32_t rowOffset, std::int32_t colOffset) = 0;
  virtual void AdjustForInsert(std::int32_t rowPos, std::int32_t rowCount, const TSheetInfo& sheetInfo,
                               std::int32_t colCount, std::int32_t colPos) = 0;
  virtual void AdjustForSheetCopy(const TSheetInfo& sheetInfo) = 0;
  // Whether a record read from the file is of the class this object reads (OBJ or TXO).
  [[nodiscard]] virtual bool TakesRecord(const TBaseRecord& record) const = 0;

  // The CONTINUE record with more Escher bytes that followed this object's records, handed
  // over once to the drawing loader.
  [[nodiscard]] std::unique_ptr<TContinueRecord> TakeTrailingContinue() { return std::move(m_trailingContinue); }

protected:
  std::unique_ptr<TContinueRecord> m_trailingContinue;
};

} // namespace foliant
