/*
 * Builds and reads picture-store entries held as one byte block: BSE header, BLIP header, then the
 * picture. AddRef and Release keep the reference count stored at byte 24 and a separate in-memory
 * count side by side. When both reach zero, Release hands the entry to its parent store, which
 * frees it. The data size and UID set the order of entries, and GetPicture writes out the bytes
 * after the headers.
 */
#include "xlsAdapter/drawing/escher/EscherBSERecord.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsByteStreams.h"
#include "xlsAdapter/drawing/escher/EscherBStoreRecord.h"

#include <algorithm>

namespace foliant {
namespace {

constexpr std::size_t kReferencesOffset = 24;
constexpr std::size_t kBitmapFileHeaderSize = 14;

} // namespace

std::unique_ptr<TEscherBSERecord> TEscherBSERecord::CreateFromData(
    const TEscherRecordHeader& header, std::span<const std::uint8_t> bseHeader,
    std::span<const std::uint8_t> blipHeader, std::span<const std::uint8_t> blipData,
    TEscherDwgGroupCache* groupCache, TEscherDwgCache* dwgCache, TEscherContainerRecord* parent) {
  // The size must cover both headers and the picture: a 1000-byte picture needs a size of 1044.
  if (bseHeader.size() != kHeaderSize || blipHeader.size() != 8 ||
      static_cast<std::uint64_t>(header.Size) != blipData.size() + kHeaderSize + 8) {
    RaiseXls(TXlsMessage::LogicalError);
  }
  auto record = std::make_unique<TEscherBSERecord>(header, groupCache, dwgCache, parent);
  TRecordData data;
  data.reserve(header.Size);
  data.insert(data.end(), bseHeader.begin(), bseHeader.end());
  data.insert(data.end(), blipHeader.begin(), blipHeader.end());
  data.insert(data.end(), blipData.begin(), blipData.end());
  record->SetData(std::move(data));
  return record;
}

std::uint32_t TEscherBSERecord::References() const {
  // Reads 0 when the data is too short to hold the count.
  return Data().size() >= kReferencesOffset + 4 ? GetCardinal(Data(), kReferencesOffset) : 0;
}

void TEscherBSERecord::AddRef() {
  // The stored count only changes when its field is present; the in-memory count always goes up.
  if (Data().size() >= kReferencesOffset + 4) {
    SetCardinal(MutableData(), kReferencesOffset, References() + 1);
  }
  ++m_liveReferences;
}

void TEscherBSERecord::Release() {
  const std::uint32_t count = References();
  if (count > 0) {
    SetCardinal(MutableData(), kReferencesOffset, count - 1);
  }
  if (m_liveReferences > 0) {
    --m_liveReferences;
  }
  // Removal happens only when the parent is a picture store; otherwise the entry stays with both
  // counts at zero.
  if (References() == 0 && m_liveReferences == 0) {
    if (auto* store = dynamic_cast<TEscherBStoreRecord*>(Parent())) {
      store->RemoveEntry(this);  // frees this record: nothing may follow
    }
  }
}

TEscherBSERecord::TUid TEscherBSERecord::Uid() const {
  TUid uid{};
  const auto& data = Data();
  // UID bytes come from offsets 2 to 17; bytes past the end of short data stay zero.
  for (std::size_t i = 0; i < uid.size() && 2 + i < data.size(); ++i) {
    uid[i] = data[2 + i];
  }
  return uid;
}

int TEscherBSERecord::CompareOrder(const TEscherRecord& other) const {
  const auto* entry = dynamic_cast<const TEscherBSERecord*>(&other);
  if (entry == nullptr) {
    return TEscherDataRecord::CompareOrder(other);
  }
  if (Data().size() != entry->Data().size()) {
    return Data().size() < entry->Data().size() ? -1 : 1;
  }
  const auto order = Uid() <=> entry->Uid();
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

void TEscherBSERecord::GetPicture(TXlsByteSink& stream, TXlsPictureType& type) const {
  const auto& data = Data();
  type = PictureTypeOfBlip(data.empty() ? 0 : data[0]);
  const bool bitmap = BlipKindOf(type).Bitmap;
  // Skips the 36-byte BSE header, the 8-byte BLIP header and a 16-byte UID, plus one byte for
  // bitmap kinds. A bitmap therefore starts at 61.
  const std::size_t start = kHeaderSize + 8 + 16 + (bitmap ? 1 : 0);
  if (type == TXlsPictureType::Dib) {
    // The size and offset fields of this bitmap file header are left zero.
    std::uint8_t fileHeader[kBitmapFileHeaderSize] = {'B', 'M'};
    stream.WriteData(fileHeader, sizeof fileHeader);
  }
  // Data no longer than the headers writes no picture bytes.
  if (data.size() > start) {
    stream.WriteData(data.data() + start, data.size() - start);
  }
}

} // namespace foliant
