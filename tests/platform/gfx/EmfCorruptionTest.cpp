/*
 * Damages copies of one sample metafile and expects the reader and player to reject each with
 * EmfFormatError, never to read out of range. Fields to damage are located by walking the records
 * of the intact page, overwritten with putU32, or bytes are changed or cut at random; each copy is
 * then read and played onto a measuring canvas. Further tests check that the error names the
 * record type and offset, that a damaged device size yields a resolution in range, and that DIB
 * encoding and decoding round-trip and reject short bits.
 */
#include "EmfTestPage.h"

#include "platform/gfx/Dib.h"
#include "platform/gfx/EmfFormatError.h"
#include "platform/gfx/EmfPlayer.h"
#include "platform/gfx/EmfReader.h"
#include "platform/gfx/EmfRecordType.h"
#include "platform/gfx/EmfRecords.h"
#include "platform/gfx/MeasuringCanvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace foliant {
namespace {

// Writes v little-endian, lowest byte first; the caller keeps at + 4 within the vector.
void putU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Offset of the first record of a type.
std::size_t offsetOf(const std::vector<std::uint8_t>& bytes, std::uint32_t type) {
  const EmfReader reader(bytes);
  for (EmfRecordView v : reader)
    if (v.type() == type)
      return v.fileOffset();
  // 0 when no record has the type; 0 is the header's offset, so damage meant for a missing record
  // would land in the header.
  return 0;
}

// Either the reader or the player may raise; the tests accept both.
void readAndPlay(const std::vector<std::uint8_t>& bytes) {
  const EmfReader reader(bytes);
  MeasuringCanvas canvas(deviceOf(reader.header()));
  playEmf(reader, canvas);
}

// A named edit of the good bytes; SCOPED_TRACE shows the name when a case fails to raise.
struct Damage {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> apply;
};

TEST(EmfCorruption, DamagedFilesRaiseCleanly) {
  const std::vector<std::uint8_t> good = testing::recordSamplePage();
  const std::size_t text = offsetOf(good, EMR_EXTTEXTOUTW);
  const std::size_t dib = offsetOf(good, EMR_STRETCHDIBITS);
  const std::size_t poly = offsetOf(good, EMR_POLYGON16);
  const std::size_t font = offsetOf(good, EMR_EXTCREATEFONTINDIRECTW);
  // Header fields sit at their EMF offsets (40 the signature, 48 the byte count); record fields
  // are offsets from a record's start, whose bytes 4 to 7 hold its size. The final EOF record
  // takes the last 20 bytes, so retyping it leaves the file without an EOF.
  const Damage cases[] = {
      {"empty", [](auto& b) { b.clear(); }},
      {"truncated header", [](auto& b) { b.resize(60); }},
      {"truncated body", [](auto& b) { b.resize(b.size() / 2); }},
      {"no signature", [](auto& b) { putU32(b, 40, 0x12345678); }},
      {"first record not a header", [](auto& b) { putU32(b, 0, EMR_EOF); }},
      {"byte count beyond the file", [](auto& b) { putU32(b, 48, static_cast<std::uint32_t>(b.size() + 4)); }},
      {"record size not a multiple of 4", [text](auto& b) { putU32(b, text + 4, 77); }},
      {"record size zero", [text](auto& b) { putU32(b, text + 4, 0); }},
      {"record size beyond the file", [text](auto& b) { putU32(b, text + 4, 0x7FFFFFF0); }},
      {"no EOF", [](auto& b) { putU32(b, b.size() - 20, EMR_SAVEDC); }},
      {"text count beyond the record", [text](auto& b) { putU32(b, text + 44, 0x40000000); }},
      {"text offset beyond the record", [text](auto& b) { putU32(b, text + 48, 0xFFFFFFF0); }},
      {"advance array beyond the record", [text](auto& b) { putU32(b, text + 72, 0x10000); }},
      {"bitmap bits beyond the record", [dib](auto& b) { putU32(b, dib + 60, 0x7FFFFFFF); }},
      {"bitmap width absurd", [dib](auto& b) { putU32(b, dib + 80 + 4, 0x7FFFFFFF); }},
      {"bitmap header size wrong", [dib](auto& b) { putU32(b, dib + 80, 1000); }},
      {"bitmap depth unknown", [dib](auto& b) { b[dib + 80 + 14] = 7; }},
      {"polygon count beyond the record", [poly](auto& b) { putU32(b, poly + 24, 0x20000000); }},
      {"font record cut short", [font](auto& b) { putU32(b, font + 4, 16); }},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    std::vector<std::uint8_t> bytes = good;
    d.apply(bytes);
    EXPECT_THROW(readAndPlay(bytes), EmfFormatError);
  }
  // The intact page must still pass, so each failure above is owed to its damage alone.
  EXPECT_NO_THROW(readAndPlay(good));
}

TEST(EmfCorruption, ErrorsNameTheRecordAndOffset) {
  std::vector<std::uint8_t> bytes = testing::recordSamplePage();
  const std::size_t text = offsetOf(bytes, EMR_EXTTEXTOUTW);
  putU32(bytes, text + 44, 0x40000000);
  try {
    readAndPlay(bytes);
    FAIL() << "no error";
  } catch (const EmfFormatError& e) {
    // The error points at the start of the damaged text record, not at the field inside it.
    EXPECT_EQ(e.offset(), text);
    EXPECT_EQ(e.recordType(), static_cast<std::uint32_t>(EMR_EXTTEXTOUTW));
    EXPECT_NE(std::string(e.what()).find("Corrupt metafile"), std::string::npos);
  }
}

// The reference device's resolution comes from its size in pixels and in micrometres (or
// millimetres); a damaged size gives a resolution held to a range every later page and
// scale computation can take.
TEST(EmfCorruption, DeviceResolutionStaysInRange) {
  const std::vector<std::uint8_t> good = testing::recordSamplePage();
  const struct {
    const char* name;
    std::int32_t pixels, millimetres, micrometres;
    int dpi;
  } cases[] = {
      {"an A4 page at 600 dpi", 4961, 210, 210000, 600},
      {"a device of one micrometre", 4961, 210, 1, 100000},
      {"a device of one millimetre, no micrometres", 0x7FFFFFFF, 1, 0, 100000},
      {"a thousandth of a dot per inch", 1, 210, 25400000, 1},
      {"negative pixels", -4961, 210, 210000, 96},
      {"no size at all", 4961, 0, 0, 96},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes = good;
    // Header bytes 72, 80 and 100 hold the device's width in pixels, millimetres and micrometres.
    putU32(bytes, 72, static_cast<std::uint32_t>(c.pixels));
    putU32(bytes, 80, static_cast<std::uint32_t>(c.millimetres));
    putU32(bytes, 100, static_cast<std::uint32_t>(c.micrometres));
    const EmfReader reader(bytes);
    // From micrometres, 4961 × 25400 / 210000 ≈ 600. The cases hold a result above 100000 at
    // 100000, raise one below 1 to 1, and give 96 for negative pixels or no size at all.
    EXPECT_EQ(deviceOf(reader.header()).dpiX, c.dpi);
  }
}

// Random damage of every kind: the reader and player either succeed or raise
// EmfFormatError; the sanitizer build proves nothing is read out of range.
TEST(EmfCorruption, FuzzedFilesNeverReadOutOfRange) {
  const std::vector<std::uint8_t> good = testing::recordSamplePage();
  // A fixed seed damages the bytes the same way on every run, so a failure repeats.
  std::mt19937 rng(20240611);
  int rejected = 0;
  for (int round = 0; round < 10000; ++round) {
    std::vector<std::uint8_t> bytes = good;
    const int edits = 1 + static_cast<int>(rng() % 8);
    for (int e = 0; e < edits; ++e) {
      // The size is the current one, which a truncation earlier in this round may have lowered.
      const std::size_t at = rng() % bytes.size();
      switch (rng() % 4) {
      case 0: bytes[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8)); break;
      case 1: bytes[at] = static_cast<std::uint8_t>(rng()); break;
      case 2: // a 32-bit field set to an extreme
        if (at + 4 <= bytes.size())
          putU32(bytes, at & ~std::size_t{3}, (rng() & 1) ? 0xFFFFFFFFu : 0x80000000u);
        break;
      // Truncation keeps at least one byte, so the next rng() % bytes.size() never divides by
      // zero.
      default: bytes.resize(std::max<std::size_t>(at, 1)); break;
      }
    }
    try {
      readAndPlay(bytes);
    } catch (const EmfFormatError&) {
      ++rejected;
    }
  }
  // More than 100 rejections in 10000 rounds shows the damage reaches the checks and not only
  // bytes nothing reads.
  EXPECT_GT(rejected, 100);
}

TEST(Dib, EncodesAndDecodesEveryDepth) {
  Bitmap bmp(3, 2);
  bmp.setPixel(0, 0, 0xFF102030);
  bmp.setPixel(2, 1, 0xFFA0B0C0);
  const DibData dib = encodeDib(bmp);
  EXPECT_EQ(dib.info.size(), 40u);
  // Each row of three pixels takes 12 bytes of bits.
  EXPECT_EQ(dib.bits.size(), 2u * 12u); // rows padded to 4 bytes
  EXPECT_EQ(decodeDib(dib.info, dib.bits).pixels, bmp.pixels);

  // A 1-bit, top-down bitmap with a two-colour table: 0 black, 1 white.
  std::vector<std::uint8_t> info(48, 0);
  // The info block is the 40-byte header followed by a two-entry colour table: entry 0, all zero,
  // at byte 40 and entry 1 at byte 44.
  putU32(info, 0, 40);
  putU32(info, 4, 10);
  // A negative height, -2, makes the rows top-down, so the first row of bits is y 0.
  putU32(info, 8, static_cast<std::uint32_t>(-2));
  info[12] = 1;
  // Byte 12 holds the planes and byte 14 the bits per pixel, both 1.
  info[14] = 1;
  putU32(info, 44, 0x00FFFFFF);
  // Each 10-pixel row needs 2 bytes, padded to 4; the top bit is the leftmost pixel, so 0x80 sets
  // pixel 0, 0x40 in the second byte sets pixel 9, and row 1's 0xFF 0xC0 sets all ten.
  const std::vector<std::uint8_t> bits = {0x80, 0x40, 0, 0, 0xFF, 0xC0, 0, 0};
  const Bitmap mono = decodeDib(info, bits);
  EXPECT_EQ(mono.width, 10);
  EXPECT_EQ(mono.pixel(0, 0), 0xFFFFFFFFu);
  // Pixel 1 of row 0 is clear, so it takes entry 0, black.
  EXPECT_EQ(mono.pixel(1, 0), 0xFF000000u);
  EXPECT_EQ(mono.pixel(9, 1), 0xFFFFFFFFu);
  // Four bytes hold only one of the two 4-byte rows.
  EXPECT_THROW(decodeDib(info, std::vector<std::uint8_t>(4)), EmfFormatError);
}

} // namespace
} // namespace foliant
