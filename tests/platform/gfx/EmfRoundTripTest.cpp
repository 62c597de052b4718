/*
 * Records a sample page, reads it back and checks that the bytes hold every record as written:
 * header sizes and bounds, the order of record types, and decoded text, font and bitmap records.
 * Other tests replay the page onto a second recorder and compare the drawing records, refuse
 * drawing after finish, check an empty page, pass the file to an outside converter, and round-trip
 * the page through the packer, which must reject damaged input with PackError.
 */
#include "EmfTestPage.h"

#include "platform/base/Utf16.h"
#include "platform/gfx/EmfPlayer.h"
#include "platform/gfx/EmfReader.h"
#include "platform/gfx/EmfRecordType.h"
#include "platform/gfx/EmfRecords.h"
#include "platform/gfx/MeasuringCanvas.h"
#include "platform/gfx/PagePacker.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>

namespace foliant {
namespace {

// Types in file order, the header first.
std::vector<std::uint32_t> typesOf(const EmfReader& r) {
  std::vector<std::uint32_t> types;
  for (EmfRecordView v : r)
    types.push_back(v.type());
  return types;
}

TEST(EmfRecording, ReaderGetsBackEveryRecordAsWritten) {
  const std::vector<std::uint8_t> bytes = testing::recordSamplePage();
  ASSERT_EQ(bytes.size() % 4, 0u);
  const EmfReader reader(bytes);
  const EmfHeader& h = reader.header();
  EXPECT_EQ(h.bytes, bytes.size());
  EXPECT_EQ(h.records, reader.recordCount());
  EXPECT_EQ(h.devicePixels, (Size{794, 1123}));
  EXPECT_EQ(h.deviceMillimeters, (Size{210, 297}));
  // 794 pixels over 210 mm: 794 × 25.4 / 210 ≈ 96.04.
  EXPECT_NEAR(h.dpiX(), 96.0, 0.01);
  // The frame is in hundredths of a millimetre: 794 px × 2540 / 96 ≈ 21007.9 and 1123 px ≈
  // 29712.9, both cut down.
  EXPECT_EQ(h.frame, (Rect{0, 0, 21007, 29712}));
  // Bounds: from the text at (50, 40) to the LOMETRIC fill ending 250 mm down (945 px).
  EXPECT_EQ(h.bounds.left, 50);
  EXPECT_EQ(h.bounds.top, 40);
  // Bounds are inclusive, so the right and bottom edges are one pixel less than where the drawing
  // ends.
  EXPECT_EQ(h.bounds.right, 600 - 1);
  EXPECT_EQ(h.bounds.bottom, 945 - 1);

  const std::vector<std::uint32_t> expected = {
      EMR_HEADER,
      EMR_EXTCREATEFONTINDIRECTW, EMR_SELECTOBJECT, EMR_SETTEXTCOLOR, EMR_SETBKMODE, EMR_EXTTEXTOUTW,
      EMR_MOVETOEX, EMR_GDICOMMENT, EMR_GDICOMMENT,
      EMR_CREATEPEN, EMR_SELECTOBJECT, EMR_MOVETOEX, EMR_LINETO,
      EMR_CREATEBRUSHINDIRECT, EMR_SELECTOBJECT, EMR_RECTANGLE, EMR_BITBLT,
      EMR_POLYLINE16, EMR_POLYGON16,
      EMR_SAVEDC, EMR_INTERSECTCLIPRECT,
      EMR_EXTCREATEFONTINDIRECTW, EMR_SELECTOBJECT, EMR_SETTEXTALIGN, EMR_EXTTEXTOUTW,
      EMR_RESTOREDC, EMR_DELETEOBJECT, // the bold font, no longer selected anywhere
      EMR_STRETCHDIBITS,
      EMR_SETMAPMODE, EMR_CREATEBRUSHINDIRECT, EMR_SELECTOBJECT, EMR_DELETEOBJECT, EMR_BITBLT,
      EMR_EOF};
  // A record added, dropped or moved by the recorder shows up here.
  EXPECT_EQ(typesOf(reader), expected);
  for (EmfRecordView v : reader)
    EXPECT_EQ(v.size() % 4, 0u);

  // The first text record, field by field.
  const EmfExtTextOut t = decodeExtTextOut(reader.record(5));
  EXPECT_EQ(t.text, u"Hello metafile");
  EXPECT_EQ(t.reference, (Point{50, 40}));
  EXPECT_EQ(t.dx.size(), t.text.size());
  LogFont font;
  font.faceName = "Arial";
  font.height = -20;
  MeasuringCanvas measure({96, 96, 794, 1123});
  measure.setFont(font);
  // The recorded advances sum to the width a measuring canvas gives the same Arial font, height
  // -20, on a 96 dpi device.
  EXPECT_EQ(std::accumulate(t.dx.begin(), t.dx.end(), 0), measure.textWidth("Hello metafile"));
  const EmfFontObject f = decodeExtCreateFont(reader.record(1));
  EXPECT_EQ(f.font, font);
  // record(24) is the second text record; its accented letters come back intact from UTF-16.
  EXPECT_EQ(decodeExtTextOut(reader.record(24)).text, u"Right \u00E9t\u00E9");
  const EmfStretchDib dib = decodeStretchDib(reader.record(27));
  EXPECT_EQ(dib.destSize, (Size{100, 100}));
  EXPECT_EQ(dib.srcSize, (Size{2, 2}));
  // record(26) is the EMR_DELETEOBJECT after EMR_RESTOREDC; its handle field at byte 8 names
  // object 4.
  EXPECT_EQ(reader.record(26).u32(8), 4u); // font 1, pen 2, brush 3, bold font 4
  EXPECT_EQ(h.handles, 5); // index 0 plus four objects alive at once
}

TEST(EmfRecording, ReplayOntoAnotherRecorderKeepsTheDrawing) {
  const std::vector<std::uint8_t> bytes = testing::recordSamplePage();
  const EmfReader reader(bytes);
  EmfRecorder copy(deviceOf(reader.header()));
  playEmf(reader, copy);
  const std::vector<std::uint8_t> copied = copy.finish();
  const EmfReader again(copied);
  // Keeps only drawing records, from byte 8 on, past the type and size; other record types are
  // left out of the comparison.
  auto drawing = [](const EmfReader& r) {
    std::vector<std::string> out;
    for (EmfRecordView v : r)
      if (v.type() == EMR_EXTTEXTOUTW || v.type() == EMR_RECTANGLE || v.type() == EMR_LINETO || v.type() == EMR_BITBLT ||
          v.type() == EMR_STRETCHDIBITS || v.type() == EMR_GDICOMMENT || v.type() == EMR_POLYGON16)
        out.emplace_back(reinterpret_cast<const char*>(v.bytes().data()) + 8, v.size() - 8);
    return out;
  };
  EXPECT_EQ(drawing(reader), drawing(again));
  EXPECT_EQ(again.header().bounds, reader.header().bounds);
}

TEST(EmfRecording, DrawingAfterFinishIsRefused) {
  EmfRecorder rec({96, 96, 100, 100});
  rec.finish();
  // After finish, any further drawing raises std::logic_error.
  EXPECT_THROW(rec.textOut({0, 0}, "late"), std::logic_error);
}

TEST(EmfRecording, AnEmptyPageHasEmptyBounds) {
  EmfRecorder rec({600, 600, 4961, 7016});
  const auto bytes = rec.finish();
  const EmfReader reader(bytes);
  // Only the header and EOF; bounds whose right and bottom lie before left and top mean nothing
  // was drawn.
  EXPECT_EQ(reader.recordCount(), 2u);
  EXPECT_EQ(reader.header().bounds, (Rect{0, 0, -1, -1}));
  // deviceOf rebuilds the recorder's device from the header.
  EXPECT_EQ(deviceOf(reader.header()), (DeviceInfo{600, 600, 4961, 7016}));
}

// Debian's converter reads our bytes: it must accept the file and keep the text.
TEST(EmfRecording, OutsideConverterKeepsTheText) {
  const std::vector<std::uint8_t> bytes = testing::recordSamplePage();
  const test::TempFolder folder("foliant-emf");
  const auto& dir = folder.path();
  const auto in = dir / "page.emf";
  const auto out = dir / "page.svg";
  std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The paths are quoted for the shell, and 2>&1 merges the converter's errors into its output.
  const std::string cmd = "emf2svg-conv -i '" + in.string() + "' -o '" + out.string() + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  const std::string s = test::readFile(out);
  EXPECT_NE(s.find("Hello metafile"), std::string::npos) << s.substr(0, 2000);
  // The accented letters appear in the SVG as their UTF-8 bytes, C3 A9.
  EXPECT_NE(s.find("Right \xC3\xA9t\xC3\xA9"), std::string::npos);
  EXPECT_NE(s.find("Arial"), std::string::npos);
}

TEST(PagePacker, RoundTripAndDamage) {
  const std::vector<std::uint8_t> bytes = testing::recordSamplePage();
  const auto packed = packBytes(bytes);
  // The sample page must shrink when packed.
  EXPECT_LT(packed.size(), bytes.size());
  EXPECT_EQ(unpackBytes(packed), bytes);
  auto damaged = packed;
  // One byte in the middle, XORed with 0x55, must be detected rather than unpacked to other bytes.
  damaged[damaged.size() / 2] ^= 0x55;
  EXPECT_THROW(unpackBytes(damaged), PackError);
  // Input cut to 10 bytes and a short made-up input must both raise PackError.
  EXPECT_THROW(unpackBytes(std::vector<std::uint8_t>(packed.begin(), packed.begin() + 10)), PackError);
  EXPECT_THROW(unpackBytes(std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 1, 2}), PackError);
  // Empty input round-trips to empty output.
  EXPECT_EQ(unpackBytes(packBytes({})), std::vector<std::uint8_t>{});
}

} // namespace
} // namespace foliant
