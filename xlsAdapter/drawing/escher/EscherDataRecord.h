#pragma once
// An Escher atom: a record with data bytes of its own. The bytes arrive as they are read,
// so a header that announces more than the file holds costs no memory.

#include "xlsAdapter/base/XlsBuffer.h"
#include "xlsAdapter/drawing/escher/EscherRecord.h"

namespace foliant {

class TEscherDataRecord : public TEscherRecord {
public:
  using TEscherRecord::TEscherRecord;

  void Load(std::span<const std::uint8_t> data, std::size_t& position) override;
  void SaveToStream(TXlsByteSink& stream, TBreakList& breaks) override;
  [[nodiscard]] std::int64_t TotalSizeNoSplit() const override;
  void PlanSplit(std::int64_t& currentSize, std::int64_t& totalSize, TBreakList* breaks,
                 std::int32_t& pendingId) const override;
  // The base order, then the data bytes as unsigned values.
  [[nodiscard]] int CompareOrder(const TEscherRecord& other) const override;

  [[nodiscard]] const TRecordData& Data() const { return m_data; }

protected:
  void CopyFrom(TEscherRecord& source, const TEscherCopyArgs& args) override;
  // Replaces the data of a loaded record (the header follows its size).
  void SetData(TRecordData data);
  [[nodiscard]] TRecordData& MutableData() { return m_data; }

private:
  TRecordData m_data;
};

// Any atom the engine does not interpret (group coordinates included).
class TEscherPlainDataRecord final : public TEscherRecordWithCopy<TEscherPlainDataRecord, TEscherDataRecord> {
public:
  using TEscherRecordWithCopy::TEscherRecordWithCopy;
  // A loaded atom with these bytes.
  [[nodiscard]] static std::unique_ptr<TEscherPlainDataRecord> CreateNew(std::uint16_t pre, std::uint16_t id,
                                                                         TRecordData data,
                                                                         TEscherDwgGroupCache* groupCache,
                                                                         TEscherDwgCache* dwgCache,
                                                                         TEscherContainerRecord* parent);
};

} // namespace foliant
