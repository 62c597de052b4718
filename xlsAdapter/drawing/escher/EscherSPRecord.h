#pragma once
// A shape (Sp, 0xF00A; version 2, instance = the shape type): its shape id and the
// OfficeArt shape flags.

#include "xlsAdapter/drawing/escher/EscherDataRecord.h"

namespace foliant {

class TEscherSPRecord final : public TEscherRecordWithCopy<TEscherSPRecord, TEscherDataRecord> {
public:
  // Enters the shape cache and links itself into its shape container.
  TEscherSPRecord(const TEscherRecordHeader& header, TEscherDwgGroupCache* groupCache, TEscherDwgCache* dwgCache,
                  TEscherContainerRecord* parent);
  // Unless the whole drawing is freed: the Dg and Dgg count one shape less, the solver drops
  // the rules that depended on it, and it leaves the shape cache.
  ~TEscherSPRecord() override;

  [[nodiscard]] static std::unique_ptr<TEscherSPRecord> CreateNew(std::uint16_t pre, std::uint32_t flags,
                                                                  std::uint32_t shapeId,
                                                                  TEscherDwgGroupCache* groupCache,
                                                                  TEscherDwgCache* dwgCache,
                                                                  TEscherContainerRecord* parent);

  // 0 for a record too short to hold one.
  [[nodiscard]] std::uint32_t ShapeId() const;
  [[nodiscard]] std::uint32_t Flags() const;

protected:
  // The copy takes a new shape id from the destination drawing's Dg.
  void CopyFrom(TEscherRecord& source, const TEscherCopyArgs& args) override;

private:
  // Clear while a copy has no shape id of its own: freeing it then counts no shape off.
  bool m_counted = true;
};

} // namespace foliant
