/*
 * Reads the root of an Escher tree from its first header, and sizes or writes a whole tree. Sizing
 * and saving both run the root's PlanSplit from the same starting state, so the planned size
 * matches what is saved.
 */
#include "xlsAdapter/drawing/EscherTreeIO.h"

#include "xlsAdapter/base/XlsByteStreams.h"
#include "xlsAdapter/drawing/escher/BreakList.h"
#include "xlsAdapter/drawing/escher/EscherRecordFactory.h"

namespace foliant {

std::unique_ptr<TEscherRecord> CreateTreeRoot(std::span<const std::uint8_t> bytes, std::size_t& position,
                                              TEscherDwgGroupCache* groupCache, TEscherDwgCache* dwgCache) {
  return CreateEscherRecord(ReadEscherHeader(bytes, position), groupCache, dwgCache, nullptr);
}

std::int64_t PlannedTreeSize(const TEscherRecord& root, std::uint16_t firstRecordId) {
  std::int64_t current = 0;
  std::int64_t total = 0;
  std::int32_t pending = firstRecordId;
  root.PlanSplit(current, total, nullptr, pending);
  return total;
}

void SaveEscherTree(TEscherRecord& root, std::uint16_t firstRecordId, TXlsByteSink& stream) {
  // The break list is based at the stream's current position. PlanSplit fills it before any byte
  // is written, and the final Add hands over what is left in current after planning.
  TBreakList breaks(static_cast<std::int64_t>(stream.GetPosition()));
  std::int64_t current = 0;
  std::int64_t total = 0;
  std::int32_t pending = firstRecordId;
  root.PlanSplit(current, total, &breaks, pending);
  breaks.Add(0, current);
  root.SaveToStream(stream, breaks);
}

} // namespace foliant
