// Picture bytes to picture-store entries: the MD5 digest (RFC 1321 test suite) as the
// entry's UID, bitmaps stored as given, metafiles deflated behind their header.

#include "tests/xlsAdapter/DrawingTestSupport.h"
#include "xlsAdapter/drawing/escher/EscherBSERecord.h"
#include "xlsAdapter/drawing/picture/BlipFactory.h"
#include "xlsAdapter/drawing/picture/Md5Stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace foliant {
namespace {

using namespace xlstest;

// Each byte becomes two lowercase digits, high nibble first, so a 16-byte digest gives 32
// characters.
std::string Hex(const TMd5Stream::TDigest& digest) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (const std::uint8_t b : digest) {
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

// Every vector is hashed twice, first in one write and then in 3-byte pieces. Both must give the
// same digest, so the result cannot depend on how writes are split. The 80-character string, for
// example, goes in as 26 pieces of 3 and one of 2.
TEST(PictureStore, Md5MatchesTheRfc1321TestSuite) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  TMd5Stream md5;  // reused: finishing resets it
  for (const auto& [text, digest] : cases) {
    md5.WriteData(text.data(), text.size());
    EXPECT_EQ(Hex(md5.Finish()), digest) << text;
    // The same bytes fed in uneven pieces.
    for (std::size_t i = 0; i < text.size(); i += 3) {
      md5.WriteData(text.data() + i, std::min<std::size_t>(3, text.size() - i));
    }
    EXPECT_EQ(Hex(md5.Finish()), digest) << text;
  }
  // The final Finish leaves the stream back at position 0.
  EXPECT_EQ(md5.GetPosition(), 0u);
}

// The output buffer is 65,536 bytes; uncompress must return Z_OK and report the real length, which
// the buffer is then cut to.
TRecordData Inflate(const std::uint8_t* data, std::size_t size) {
  TRecordData out(1 << 16);
  uLongf length = out.size();
  EXPECT_EQ(uncompress(out.data(), &length, data, size), Z_OK);
  out.resize(length);
  return out;
}

// A 6-byte PNG gives data of 36 + 8 + 17 + 6 = 67 bytes. These are the entry fields, the BLIP
// header, the 16-byte UID plus a 0xFF byte, and the picture unchanged. Offset 20 holds 31, the
// BLIP's full length. Offset 40 holds 23, its length after its own header. The UID at 44 is the
// MD5 of the picture bytes.
TEST(PictureStore, BitmapEntryHoldsThePictureAsGiven) {
  const TRecordData png = {0x89, 'P', 'N', 'G', 13, 10};
  auto entry = CreateBSEFromPicture(png, TXlsPictureType::Png, nullptr, nullptr, nullptr);
  const TRecordData& d = entry->Data();
  EXPECT_EQ(entry->Header().Pre, 0x0062);
  EXPECT_EQ(entry->Header().Id, 0xF007);
  ASSERT_EQ(d.size(), 36u + 8 + 17 + png.size());
  EXPECT_EQ(d[0], 6);
  EXPECT_EQ(d[1], 4);
  TMd5Stream md5;
  md5.WriteData(png.data(), png.size());
  const auto uid = md5.Finish();
  EXPECT_EQ(entry->Uid(), uid);
  EXPECT_EQ(GetWord(d, 18), 0x00FF);
  EXPECT_EQ(GetCardinal(d, 20), 8 + 17 + png.size());
  EXPECT_EQ(GetCardinal(d, 24), 0u);
  EXPECT_EQ(GetWord(d, 36), 0x6E00);
  EXPECT_EQ(GetWord(d, 38), 0xF01E);
  EXPECT_EQ(GetCardinal(d, 40), 17 + png.size());
  EXPECT_TRUE(std::equal(uid.begin(), uid.end(), d.begin() + 44));
  EXPECT_EQ(d[60], 0xFF);
  EXPECT_EQ(TRecordData(d.begin() + 61, d.end()), png);

  // Two equal pictures are equal entries; another one is not.
  auto same = CreateBSEFromPicture(png, TXlsPictureType::Png, nullptr, nullptr, nullptr);
  // Order is decided by content, so equal bytes compare as 0 and different bytes do not.
  EXPECT_EQ(entry->CompareOrder(*same), 0);
  auto other = CreateBSEFromPicture(TRecordData{1, 2, 3, 4, 5, 6}, TXlsPictureType::Png, nullptr, nullptr, nullptr);
  EXPECT_NE(entry->CompareOrder(*other), 0);
}

// The 300-byte body is prefixed with a 22-byte placeable header carrying bounds 10, 20, 1010, 520
// and 1440. The blip records the whole 322 bytes as its size and copies the four bounds into
// 32-bit fields at 4–19. It then deflates only the body, so its bytes from 34 on match those made
// from the bare body. Offset 28 holds the deflated length, the total minus 34.
TEST(PictureStore, PlaceableWmfIsDeflatedWithoutItsHeaderButCountedWhole) {
  TRecordData body(300);
  for (std::size_t i = 0; i < body.size(); ++i) {
    body[i] = static_cast<std::uint8_t>(i * 7);
  }
  TRecordData placeable = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0};
  for (const std::uint16_t v : {10, 20, 1010, 520, 1440, 0, 0, 0}) {
    AppendWord(placeable, v);
  }
  placeable.resize(22, 0);
  placeable.insert(placeable.end(), body.begin(), body.end());

  TRecordData withHeader;
  CreateMetafileBlip(placeable, TXlsPictureType::Wmf, withHeader);
  TRecordData without;
  CreateMetafileBlip(body, TXlsPictureType::Wmf, without);
  EXPECT_EQ(GetCardinal(withHeader, 0), placeable.size());
  EXPECT_EQ(Cardinals({10, 20, 1010, 520}), TRecordData(withHeader.begin() + 4, withHeader.begin() + 20));
  EXPECT_EQ(GetCardinal(withHeader, 20), 0x00FFF018u);
  EXPECT_EQ(GetCardinal(withHeader, 24), 0x00FFF018u);
  EXPECT_EQ(withHeader[32], 0);
  EXPECT_EQ(withHeader[33], 0xFE);
  EXPECT_EQ(GetCardinal(withHeader, 28), withHeader.size() - 34);
  EXPECT_EQ(TRecordData(withHeader.begin() + 34, withHeader.end()), TRecordData(without.begin() + 34, without.end()));
  EXPECT_EQ(Inflate(withHeader.data() + 34, withHeader.size() - 34), body);
}

// The EMF's 32-bit words 2–5 (5, 6, 105, 206) become the bounds, and words 8–9 (2000, 1000) are
// multiplied by 360 for the size. Unlike WMF, the whole 120 bytes are deflated, header included.
// The blip starts at 60, after the 44 bytes of the entry and the BLIP header plus the 16-byte UID.
TEST(PictureStore, EmfEntryTakesBoundsAndSizeFromItsHeader) {
  TRecordData emf = Cardinals({1, 88, 5, 6, 105, 206, 0, 0, 2000, 1000});
  emf.resize(120, 3);
  auto entry = CreateBSEFromPicture(emf, TXlsPictureType::Emf, nullptr, nullptr, nullptr);
  const TRecordData& d = entry->Data();
  EXPECT_EQ(d[0], 2);
  EXPECT_EQ(GetWord(d, 36), 0x3D40);
  EXPECT_EQ(GetWord(d, 38), 0xF01A);
  const std::size_t blip = 44 + 16;  // after the BLIP header and the UID
  EXPECT_EQ(GetCardinal(d, blip), emf.size());
  EXPECT_EQ(TRecordData(d.begin() + blip + 4, d.begin() + blip + 20), Cardinals({5, 6, 105, 206}));
  EXPECT_EQ(GetCardinal(d, blip + 20), 2000u * 360);
  EXPECT_EQ(GetCardinal(d, blip + 24), 1000u * 360);
  EXPECT_EQ(Inflate(d.data() + blip + 34, d.size() - blip - 34), emf);

  // The returned bytes start with the stored 120, the uncompressed size, rather than with the
  // inflated metafile.
  TMemoryByteSink sink;
  TXlsPictureType type{};
  entry->GetPicture(sink, type);
  EXPECT_EQ(type, TXlsPictureType::Emf);
  EXPECT_EQ(GetCardinal(sink.Bytes(), 0), emf.size());  // a metafile comes back as stored
}

} // namespace
} // namespace foliant
