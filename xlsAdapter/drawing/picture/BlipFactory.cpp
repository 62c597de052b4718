/*
 * Turns picture bytes into a picture-store entry. CreateBSEFromPicture digests the bytes with MD5
 * and starts the BLIP data with that 16-byte digest. It then appends either the raw bitmap behind
 * a tag byte, or a metafile header followed by the zlib-deflated metafile. Last, it wraps the data
 * in a BLIP header, a BSE header and an Escher record header, whose lengths are all taken from the
 * finished data. Metafile header fields are read from the caller's bytes as given, including any
 * placeable WMF prefix.
 */
#include "xlsAdapter/drawing/picture/BlipFactory.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/drawing/escher/EscherBSERecord.h"
#include "xlsAdapter/drawing/picture/Md5Stream.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace foliant {
namespace {

constexpr std::size_t kPlaceableHeaderSize = 22;
constexpr std::size_t kDeflateChunk = 2048;
constexpr std::uint32_t kWmfEmuSize = 0x00FFF018;

// True only for more than four bytes that begin with the placeable WMF signature.
bool IsPlaceableWmf(std::span<const std::uint8_t> data) {
  return data.size() > 4 && data[0] == 0xD7 && data[1] == 0xCD && data[2] == 0xC6 && data[3] == 0x9A;
}

// A little-endian field of the picture's header, 0 where the picture is too short.
std::uint32_t HeaderField(std::span<const std::uint8_t> data, std::size_t offset, std::size_t size) {
  // Bytes past the end count as zero: with 10 bytes of data, offset 8 and size 4 read only bytes 8
  // and 9.
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size && offset + i < data.size(); ++i) {
    value |= static_cast<std::uint32_t>(data[offset + i]) << (8 * i);
  }
  return value;
}

void AppendBounds(std::span<const std::uint8_t> data, TXlsPictureType type, TRecordData& blip) {
  // EMF gives four 32-bit fields from offset 8 and WMF four 16-bit fields from offset 6, each
  // written as 32 bits; other types get 16 zero bytes, so the layout keeps its size.
  if (type == TXlsPictureType::Emf) {
    for (std::size_t i = 0; i < 4; ++i) {
      AppendCardinal(blip, HeaderField(data, 8 + 4 * i, 4));
    }
  } else if (type == TXlsPictureType::Wmf) {
    for (std::size_t i = 0; i < 4; ++i) {
      AppendCardinal(blip, HeaderField(data, 6 + 2 * i, 2));
    }
  } else {
    blip.resize(blip.size() + 16, 0);
  }
}

void AppendEmuSize(std::span<const std::uint8_t> data, TXlsPictureType type, TRecordData& blip) {
  if (type == TXlsPictureType::Emf) {
    // The frame (in 0.01 mm) at offset 24: left, top, right, bottom.
    const auto left = static_cast<std::int32_t>(HeaderField(data, 24, 4));
    const auto top = static_cast<std::int32_t>(HeaderField(data, 28, 4));
    const auto right = static_cast<std::int32_t>(HeaderField(data, 32, 4));
    const auto bottom = static_cast<std::int32_t>(HeaderField(data, 36, 4));
    // Width and height are scaled by 360 in 64 bits and then cut to 32: a frame of 0, 0, 2000,
    // 1000 gives 720000 and 360000.
    AppendCardinal(blip, static_cast<std::uint32_t>((static_cast<std::int64_t>(right) - left) * 360));
    AppendCardinal(blip, static_cast<std::uint32_t>((static_cast<std::int64_t>(bottom) - top) * 360));
  } else if (type == TXlsPictureType::Wmf) {
    AppendCardinal(blip, kWmfEmuSize);
    AppendCardinal(blip, kWmfEmuSize);
  } else {
    blip.resize(blip.size() + 8, 0);
  }
}

} // namespace

void DeflateData(std::span<const std::uint8_t> data, TRecordData& output, bool keepPlaceableHeader) {
  if (!keepPlaceableHeader && IsPlaceableWmf(data)) {
    // The min keeps data of 5 to 21 bytes from running past its end; such data becomes empty.
    data = data.subspan(std::min(kPlaceableHeaderSize, data.size()));
  }
  z_stream zs{};
  if (deflateInit(&zs, 9) != Z_OK) {
    RaiseXls(TXlsMessage::InvalidWmfFile);
  }
  std::array<std::uint8_t, kDeflateChunk> chunk{};
  zs.next_in = const_cast<Bytef*>(data.data());
  int result = Z_OK;
  std::size_t remaining = data.size();
  do {
    // zlib takes at most 4 GB at a time.
    const auto take = static_cast<uInt>(std::min<std::size_t>(remaining, 0x40000000));
    zs.avail_in = take;
    remaining -= take;
    const int flush = remaining == 0 ? Z_FINISH : Z_NO_FLUSH;
    // Output is appended, never replaced, so callers can deflate behind a header they have already
    // written. The loop drains 2048-byte chunks until deflate leaves room in one, which shows it
    // has no more output for this slice.
    do {
      zs.next_out = chunk.data();
      zs.avail_out = static_cast<uInt>(chunk.size());
      result = deflate(&zs, flush);
      if (result == Z_STREAM_ERROR) {
        deflateEnd(&zs);
        RaiseXls(TXlsMessage::InvalidWmfFile);
      }
      output.insert(output.end(), chunk.data(), chunk.data() + (chunk.size() - zs.avail_out));
    } while (zs.avail_out == 0);
  } while (remaining > 0);
  // Success also needs the stream to have reached its end.
  if (result != Z_STREAM_END || deflateEnd(&zs) != Z_OK) {
    RaiseXls(TXlsMessage::InvalidWmfFile);
  }
}

void CreateBitmapBlip(std::span<const std::uint8_t> data, TRecordData& blip) {
  blip.push_back(0xFF);
  blip.insert(blip.end(), data.begin(), data.end());
}

void CreateMetafileBlip(std::span<const std::uint8_t> data, TXlsPictureType type, TRecordData& blip) {
  AppendCardinal(blip, static_cast<std::uint32_t>(data.size()));
  AppendBounds(data, type, blip);
  AppendEmuSize(data, type, blip);
  // These six bytes are the compressed length, patched below, and two fixed bytes; the length
  // counts only what deflate adds after them.
  const std::size_t placeholder = blip.size();
  blip.insert(blip.end(), {0, 0, 0, 0, 0x00, 0xFE});
  // Only WMF loses a placeable header, while the size written at the front still counts the full
  // input.
  DeflateData(data, blip, type != TXlsPictureType::Wmf);
  SetCardinal(blip, placeholder, static_cast<std::uint32_t>(blip.size() - placeholder - 6));
}

std::unique_ptr<TEscherBSERecord> CreateBSEFromPicture(std::span<const std::uint8_t> data, TXlsPictureType type,
                                                       TEscherDwgGroupCache* groupCache, TEscherDwgCache* dwgCache,
                                                       TEscherContainerRecord* parent) {
  TMd5Stream md5;
  md5.WriteData(data.data(), data.size());
  const TMd5Stream::TDigest uid = md5.Finish();

  const TBlipKind kind = BlipKindOf(type);
  TRecordData blip(uid.begin(), uid.end());
  if (kind.Bitmap) {
    CreateBitmapBlip(data, blip);
  } else {
    CreateMetafileBlip(data, type, blip);
  }

  std::array<std::uint8_t, TEscherBSERecord::kHeaderSize> bseHeader{};
  bseHeader[0] = kind.BlipType;
  bseHeader[1] = 4;
  std::copy(uid.begin(), uid.end(), bseHeader.begin() + 2);
  SetWord(bseHeader, 18, 0x00FF);
  // This BLIP length covers the BLIP data plus its own 8-byte header; the record length below adds
  // the BSE header on top.
  SetCardinal(bseHeader, 20, static_cast<std::uint32_t>(blip.size() + 8));

  std::array<std::uint8_t, 8> blipHeader{};
  SetWord(blipHeader, 0, static_cast<std::uint16_t>(kind.Instance << 4));
  SetWord(blipHeader, 2, kind.RecordType);
  SetCardinal(blipHeader, 4, static_cast<std::uint32_t>(blip.size()));

  // The blip type sits above the four low bits, which hold the value 2.
  const TEscherRecordHeader header{static_cast<std::uint16_t>(0x0002 | kind.BlipType << 4), EscherType::BSE,
                                   static_cast<std::uint32_t>(TEscherBSERecord::kHeaderSize + 8 + blip.size())};
  return TEscherBSERecord::CreateFromData(header, bseHeader, blipHeader, blip, groupCache, dwgCache, parent);
}

} // namespace foliant
