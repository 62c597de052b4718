#pragma once
// A picture-store entry (BSE, 0xF007): the 36-byte BSE header (Win32 blip type at 0, the
// 16-byte UID at 2, the reference count at 24), then the BLIP record with the picture.
// BlipId is its 1-based position in the store, by which shape properties refer to it.

#include "xlsAdapter/drawing/escher/EscherDataRecord.h"
#include "xlsAdapter/drawing/picture/PictureType.h"

#include <array>

namespace foliant {

class TEscherBStoreRecord;

class TEscherBSERecord final : public TEscherRecordWithCopy<TEscherBSERecord, TEscherDataRecord> {
public:
  static constexpr std::size_t kHeaderSize = 36;
  using TUid = std::array<std::uint8_t, 16>;

  using TEscherRecordWithCopy::TEscherRecordWithCopy;

  // A loaded entry from its BSE header, BLIP header and BLIP data; the header's size must
  // be the data's + 44 ("VezoZuv: Logical Error" otherwise).
  [[nodiscard]] static std::unique_ptr<TEscherBSERecord> CreateFromData(
      const TEscherRecordHeader& header, std::span<const std::uint8_t> bseHeader,
      std::span<const std::uint8_t> blipHeader, std::span<const std::uint8_t> blipData,
      TEscherDwgGroupCache* groupCache, TEscherDwgCache* dwgCache, TEscherContainerRecord* parent);

  // One more reference (a shape now shows this picture).
  void AddRef();
  // One reference less; at none the entry leaves the picture store and is freed, so the
  // caller must not use it afterwards.
  void Release();
  // A shape read from a file refers to the entry (its count in the file includes it).
  void TrackReference() { ++m_liveReferences; }
  [[nodiscard]] std::uint32_t References() const;
  [[nodiscard]] std::uint32_t BlipId() const { return m_blipId; }
  void SetBlipId(std::uint32_t id) { m_blipId = id; }

  // Shorter data first; equal sizes compare the UIDs as unsigned bytes.
  [[nodiscard]] int CompareOrder(const TEscherRecord& other) const override;
  [[nodiscard]] TUid Uid() const;
  // The picture bytes (a DIB as a bitmap file: "BM" and 12 zero bytes first).
  void GetPicture(TXlsByteSink& stream, TXlsPictureType& type) const;

private:
  std::uint32_t m_blipId = 0;
  // Shapes in memory that refer to this entry; the entry is freed only when none is left,
  // whatever count the file gave.
  std::uint32_t m_liveReferences = 0;
};

} // namespace foliant
