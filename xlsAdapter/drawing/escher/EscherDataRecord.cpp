/*
 * Keeps an atom's data bytes. It fills them from successive BIFF record spans until the size in
 * the header is reached, and it writes, sizes, orders and copies those bytes after the shared
 * Escher header. Load can be called again with the next record's bytes, and m_loadedDataSize
 * carries the count from one call to the next. SetData replaces the bytes and sets both the header
 * size and the loaded count, so a record built this way already counts as fully loaded.
 */
#include "xlsAdapter/drawing/escher/EscherDataRecord.h"

#include "xlsAdapter/base/EExcelException.h"

#include <algorithm>

namespace foliant {

void TEscherDataRecord::Load(std::span<const std::uint8_t> data, std::size_t& position) {
  if (m_header.Size == 0) {
    return;
  }
  // At the very end of a BIFF record the rest comes with the next one.
  if (position == data.size()) {
    return;
  }
  // A position past the span, or a further call once every announced byte is in, raises
  // ErrorLoadingEscher.
  if (position > data.size() || m_loadedDataSize >= m_header.Size) {
    RaiseXls(TXlsMessage::ErrorLoadingEscher);
  }
  const std::size_t missing = m_header.Size - m_loadedDataSize;
  // Takes the smaller of what is left in this span and what the header still lacks. For example,
  // with Size 100 and 60 loaded, 25 bytes left takes 25, while 70 bytes left takes 40 and stops
  // before the next record's bytes.
  const std::size_t count = std::min(data.size() - position, missing);
  m_data.insert(m_data.end(), data.begin() + static_cast<std::ptrdiff_t>(position),
                data.begin() + static_cast<std::ptrdiff_t>(position + count));
  position += count;
  m_loadedDataSize += static_cast<std::uint32_t>(count);
}

void TEscherDataRecord::SaveToStream(TXlsByteSink& stream, TBreakList& breaks) {
  TEscherRecord::SaveToStream(stream, breaks);
  // The data bytes go through the same break list that PlanSplit fills, so they can be split at
  // the planned points.
  WriteEscherBytes(stream, breaks, m_data.data(), m_data.size());
}

std::int64_t TEscherDataRecord::TotalSizeNoSplit() const {
  // Uses the announced header size, not m_data.size(), so bytes not yet loaded are counted too.
  return static_cast<std::int64_t>(kEscherHeaderSize) + static_cast<std::int64_t>(m_header.Size);
}

void TEscherDataRecord::PlanSplit(std::int64_t& currentSize, std::int64_t& totalSize, TBreakList* breaks,
                                  std::int32_t& pendingId) const {
  TEscherRecord::PlanSplit(currentSize, totalSize, breaks, pendingId);
  PlanEscherBytes(currentSize, totalSize, breaks, static_cast<std::int64_t>(m_data.size()));
}

int TEscherDataRecord::CompareOrder(const TEscherRecord& other) const {
  if (const int base = TEscherRecord::CompareOrder(other); base != 0) {
    return base;
  }
  // A record of another class that ties on the base order counts as equal.
  const auto* otherData = dynamic_cast<const TEscherDataRecord*>(&other);
  if (otherData == nullptr) {
    return 0;
  }
  const auto order = std::lexicographical_compare_three_way(m_data.begin(), m_data.end(), otherData->m_data.begin(),
                                                            otherData->m_data.end());
  // Collapses the three-way result to -1, 0 or 1.
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

void TEscherDataRecord::CopyFrom(TEscherRecord& source, const TEscherCopyArgs& args) {
  TEscherRecord::CopyFrom(source, args);
  // The source must be a TEscherDataRecord, because static_cast checks nothing here; the header
  // fields come from the base copy.
  m_data = static_cast<const TEscherDataRecord&>(source).m_data;
}

void TEscherDataRecord::SetData(TRecordData data) {
  m_data = std::move(data);
  m_header.Size = static_cast<std::uint32_t>(m_data.size());
  // With the loaded count equal to Size, Load treats the record as complete.
  m_loadedDataSize = m_header.Size;
}

std::unique_ptr<TEscherPlainDataRecord> TEscherPlainDataRecord::CreateNew(std::uint16_t pre, std::uint16_t id,
                                                                          TRecordData data,
                                                                          TEscherDwgGroupCache* groupCache,
                                                                          TEscherDwgCache* dwgCache,
                                                                          TEscherContainerRecord* parent) {
  // The header starts with size 0; SetData then sets the size from the bytes.
  auto record = std::make_unique<TEscherPlainDataRecord>(TEscherRecordHeader{pre, id, 0}, groupCache, dwgCache, parent);
  record->SetData(std::move(data));
  return record;
}

} // namespace foliant
