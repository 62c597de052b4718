/*
 * Implements what every Escher record shares: copying into a drawing, the load check, ordering,
 * depth, and splitting a record's bytes across BIFF records. Saving takes two passes. First,
 * PlanSplit runs the sizes through PlanEscherBytes, which fills a TBreakList with each point where
 * a BIFF or CONTINUE header must go. Then SaveHeader and the subclasses push their bytes through
 * WriteEscherBytes, which writes those headers at the planned positions. The byte count of the
 * plan must match the bytes written, or writing raises a logical error.
 */
#include "xlsAdapter/drawing/escher/EscherRecord.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsByteStreams.h"
#include "xlsAdapter/drawing/client/BaseClientData.h"
#include "xlsAdapter/drawing/escher/BreakList.h"
#include "xlsAdapter/drawing/escher/EscherCaches.h"
#include "xlsAdapter/drawing/escher/EscherContainerRecord.h"
#include "xlsAdapter/records/BaseRecord.h"

#include <algorithm>

namespace foliant {
namespace {

template <typename T>
int Compare(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

TEscherRecord::TEscherRecord(const TEscherRecordHeader& header, TEscherDwgGroupCache* groupCache,
                             TEscherDwgCache* dwgCache, TEscherContainerRecord* parent)
    : m_header(header), m_dwgGroupCache(groupCache), m_dwgCache(dwgCache), m_parent(parent) {}

TEscherRecord::~TEscherRecord() = default;

std::unique_ptr<TEscherRecord> TEscherRecord::CloneInto(const TEscherCopyArgs& args, TEscherContainerRecord* parent) {
  std::unique_ptr<TEscherRecord> copy = CreateCopy(args.DwgCache, parent);
  // The copy counts as loaded exactly as far as the source was.
  copy->m_loadedDataSize = m_loadedDataSize;
  // The link is set before CopyFrom runs, so it is already in place for whatever CopyFrom copies,
  // such as a container's children.
  m_copiedTo = copy.get();
  copy->CopyFrom(*this, args);
  return copy;
}

void TEscherRecord::CopyFrom(TEscherRecord&, const TEscherCopyArgs&) {}

bool TEscherRecord::IsLoaded() const {
  // More loaded data than the header announced is an inconsistency, not just an incomplete record.
  if (m_loadedDataSize > m_header.Size) {
    RaiseXls(TXlsMessage::LogicalError);
  }
  return m_loadedDataSize == m_header.Size;
}

void TEscherRecord::AttachClientData(std::unique_ptr<TBaseClientData>) { RaiseXls(TXlsMessage::ErrorLoadingEscher); }

void TEscherRecord::PlanSplit(std::int64_t& currentSize, std::int64_t& totalSize, TBreakList* breaks,
                              std::int32_t& pendingId) const {
  // A BIFF record was requested before this record. This closes the current one with that id and
  // the size reached so far, counts its 4-byte header, starts a fresh record at size 0 and clears
  // the request.
  if (pendingId > 0) {
    if (breaks != nullptr) {
      breaks->Add(static_cast<std::uint16_t>(pendingId), currentSize);
    }
    totalSize += 4;
    currentSize = 0;
    pendingId = -1;
  }
  // Only the 8-byte header is planned here; data records plan their data on top of this.
  PlanEscherBytes(currentSize, totalSize, breaks, kEscherHeaderSize);
}

void TEscherRecord::SaveToStream(TXlsByteSink& stream, TBreakList& breaks) {
  if (!IsLoaded()) {
    RaiseXls(TXlsMessage::EscherNotFullyLoaded);
  }
  SaveHeader(stream, breaks);
}

void TEscherRecord::SaveHeader(TXlsByteSink& stream, TBreakList& breaks) const {
  // The size field holds only the data length, so the header's own 8 bytes are subtracted from the
  // total.
  const auto size = static_cast<std::uint32_t>(TotalSizeNoSplit() - static_cast<std::int64_t>(kEscherHeaderSize));
  const std::uint8_t bytes[kEscherHeaderSize] = {
      static_cast<std::uint8_t>(m_header.Pre),        static_cast<std::uint8_t>(m_header.Pre >> 8),
      static_cast<std::uint8_t>(m_header.Id),         static_cast<std::uint8_t>(m_header.Id >> 8),
      static_cast<std::uint8_t>(size),                static_cast<std::uint8_t>(size >> 8),
      static_cast<std::uint8_t>(size >> 16),          static_cast<std::uint8_t>(size >> 24)};
  // The header goes through the breaks too, since a planned break may fall inside these 8 bytes.
  WriteEscherBytes(stream, breaks, bytes, sizeof bytes);
}

int TEscherRecord::CompareOrder(const TEscherRecord& other) const {
  // Records are ordered by type first, then by Pre, and finally by total size.
  if (const int byId = Compare(m_header.Id, other.m_header.Id); byId != 0) {
    return byId;
  }
  if (const int byPre = Compare(m_header.Pre, other.m_header.Pre); byPre != 0) {
    return byPre;
  }
  return Compare(TotalSizeNoSplit(), other.TotalSizeNoSplit());
}

int TEscherRecord::Depth() const {
  int depth = 0;
  // Counts containers up the parent chain, so a record without a parent has depth 0.
  for (const TEscherContainerRecord* up = m_parent; up != nullptr; up = up->Parent()) {
    ++depth;
  }
  return depth;
}

bool TEscherRecord::DrawingDestroying() const { return m_dwgCache != nullptr && m_dwgCache->Destroying; }

void PlanEscherBytes(std::int64_t& currentSize, std::int64_t& totalSize, TBreakList* breaks, std::int64_t count) {
  // The record being planned must already be within the limit before more bytes are added.
  if (currentSize > static_cast<std::int64_t>(kMaxRecordDataSize)) {
    RaiseXls(TXlsMessage::LogicalError);
  }
  currentSize += count;
  totalSize += count;
  constexpr auto kMax = static_cast<std::int64_t>(kMaxRecordDataSize);
  // For example, with the maximum M, a current size of M-2 and 10 more bytes, the size becomes
  // M+8. One pass leaves 8 and adds a 4-byte CONTINUE header and a break of size M. A count above
  // 2M loops more than once.
  while (currentSize > kMax) {
    currentSize -= kMax;
    totalSize += 4;
    if (breaks != nullptr) {
      breaks->Add(kContinueRecordId, kMax);
    }
  }
}

void WriteEscherBytes(TXlsByteSink& stream, TBreakList& breaks, const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const auto position = static_cast<std::int64_t>(stream.GetPosition());
    const std::int64_t next = breaks.NextBreakPos();
    // Passing a break without writing its header means the plan and the bytes are out of step.
    if (position > next) {
      RaiseXls(TXlsMessage::LogicalError);
    }
    // At a break, a BIFF header (id and size, 4 bytes) goes in and the loop checks again. A break
    // exactly at the end of these bytes is left for the next write.
    if (position == next) {
      const std::int64_t size = breaks.NextSize();
      stream.WriteWord(breaks.CurrentId());
      stream.WriteWord(static_cast<std::uint16_t>(size));
      breaks.Next();
      continue;
    }
    // Writes up to the next break or to the end of the bytes, whichever comes first.
    const auto piece = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), next - position));
    stream.WriteData(bytes, piece);
    bytes += piece;
    count -= piece;
  }
}

} // namespace foliant
