#pragma once
// A drawing object's OBJ record with what belongs to it: the embedded chart that follows a
// chart OBJ, the IMDATA record that may follow a picture OBJ, and whether the object holds
// an embedded OLE picture formula (such objects cannot be copied).

#include "xlsAdapter/drawing/client/BaseClientData.h"
#include "xlsAdapter/records/DrawingCompanionRecords.h"

namespace foliant {

class TChartSubstream;

class TMsObj final : public TBaseClientData {
public:
  TMsObj();
  ~TMsObj() override;

  // New objects from the program's OBJ templates, numbered MaxObjId + 1 (which becomes the
  // new MaxObjId): a picture, a comment note, an autofilter drop-down.
  [[nodiscard]] static std::unique_ptr<TMsObj> CreateEmptyPicture(std::uint16_t& maxObjId);
  [[nodiscard]] static std::unique_ptr<TMsObj> CreateEmptyNote(std::uint16_t& maxObjId);
  [[nodiscard]] static std::unique_ptr<TMsObj> CreateEmptyAutoFilter(std::uint16_t& maxObjId);

  // An autofilter drop-down as the program writes it (recognised by its OBJ bytes).
  [[nodiscard]] bool IsAutoFilter() const;

  [[nodiscard]] std::uint16_t GetId() const override;
  void SetId(std::uint16_t id) override;
  void RenumberId(std::uint16_t& counter) override;
  void Clear() override;
  // Raises "Can't copy OLE objects embedded on a sheet" for an object with OLE data.
  [[nodiscard]] std::unique_ptr<TBaseClientData> Clone() const override;
  // A chart OBJ must be followed by the chart's BOF ("Error reading Excel records. File
  // invalid" otherwise).
  void LoadFromStream(TXlsByteSource& stream, TRecordHeader& nextHeader, std::unique_ptr<TBaseRecord> record,
                      TSST* sst) override;
  // OBJ, IMDATA, chart; without an OBJ record both raise "Error reading Excel records. File
  // invalid".
  void SaveToStream(TXlsByteSink& stream) override;
  [[nodiscard]] std::int64_t TotalSize() const override;
  void AdjustForCopy(std::int32_t rowOffset, std::int32_t colOffset) override;
  void AdjustForInsert(std::int32_t rowPos, std::int32_t rowCount, const TSheetInfo& sheetInfo, std::int32_t colCount,
                       std::int32_t colPos) override;
  void AdjustForSheetCopy(const TSheetInfo& sheetInfo) override;
  [[nodiscard]] bool TakesRecord(const TBaseRecord& record) const override;

  [[nodiscard]] TObjRecord* ObjRecord() const { return m_obj.get(); }
  [[nodiscard]] TChartSubstream* Chart() const { return m_chart.get(); }
  [[nodiscard]] TBaseRecord* ImData() const { return m_imData.get(); }
  [[nodiscard]] bool HasOleData() const { return m_hasOleData; }

private:
  [[nodiscard]] static std::unique_ptr<TMsObj> FromTemplate(TRecordData data, std::uint16_t& maxObjId);
  void ScanSubRecords();

  std::unique_ptr<TObjRecord> m_obj;
  std::unique_ptr<TChartSubstream> m_chart;
  std::unique_ptr<TBaseRecord> m_imData;
  bool m_hasOleData = false;
};

} // namespace foliant
