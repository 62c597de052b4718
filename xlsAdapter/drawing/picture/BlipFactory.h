#pragma once
// Picture bytes to a picture-store entry (BSE with its BLIP): the UID is the MD5 digest of
// the bytes; JPEG, PNG and DIB pictures are stored as they are, metafiles deflated behind
// a metafile header.

#include "xlsAdapter/base/XlsBuffer.h"
#include "xlsAdapter/drawing/picture/PictureType.h"

#include <memory>
#include <span>

namespace foliant {

class TEscherBSERecord;
class TEscherContainerRecord;
class TXlsByteSink;
struct TEscherDwgCache;
struct TEscherDwgGroupCache;

// A new entry for the picture (owned by the caller's picture store, Parent).
[[nodiscard]] std::unique_ptr<TEscherBSERecord> CreateBSEFromPicture(std::span<const std::uint8_t> data,
                                                                     TXlsPictureType type,
                                                                     TEscherDwgGroupCache* groupCache,
                                                                     TEscherDwgCache* dwgCache,
                                                                     TEscherContainerRecord* parent);

// The BLIP data after the UID: a tag byte and the bytes.
void CreateBitmapBlip(std::span<const std::uint8_t> data, TRecordData& blip);
// The BLIP data after the UID: sizes, bounds, the compression fields and the deflated
// metafile.
void CreateMetafileBlip(std::span<const std::uint8_t> data, TXlsPictureType type, TRecordData& blip);
// zlib level 9; a placeable WMF header (22 bytes after D7 CD C6 9A) is left out unless
// KeepPlaceableHeader. Any zlib error raises "Wmf file is invalid".
void DeflateData(std::span<const std::uint8_t> data, TRecordData& output, bool keepPlaceableHeader);

} // namespace foliant
