// bench_xls_drawing: times a sheet drawing with 10^4 shapes (pictures and comment boxes
// built, saved, parsed back with their OBJ and TXO records and saved again) and the picture
// store's work on a 10 MB picture (its MD5 digest, and the whole entry).

#include "bench/support/BenchTiming.h"
#include "bench/support/ProcessMemory.h"
#include "xlsAdapter/base/XlsByteStreams.h"
#include "xlsAdapter/drawing/Drawing.h"
#include "xlsAdapter/drawing/EscherDrawingGroup.h"
#include "xlsAdapter/drawing/escher/EscherBSERecord.h"
#include "xlsAdapter/drawing/picture/BlipFactory.h"
#include "xlsAdapter/drawing/picture/Md5Stream.h"
#include "xlsAdapter/records/RecordFactory.h"

#include <cstdio>
#include <vector>

namespace {

using foliant::bench::Clock;
using foliant::bench::secondsSince;
using namespace foliant;

constexpr int kShapes = 10000;

// Pseudo-random bytes from a linear congruential step (the 32-bit state wraps on overflow),
// keeping the top byte of each state; the same seed always gives the same bytes, so every run
// times the same content.
std::vector<std::uint8_t> Bytes(std::size_t size, std::uint32_t seed) {
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) {
    seed = seed * 1664525 + 1013904223;
    b = static_cast<std::uint8_t>(seed >> 24);
  }
  return bytes;
}

void BenchDrawing() {
  TEscherDrawingGroup group;
  group.EnsureDrawingGroup();
  TDrawing drawing(&group);
  const auto picture = Bytes(2000, 7);
  auto start = Clock::now();
  // Even indices add a picture and odd ones a comment box, so the 10,000 shapes are 5,000 of each;
  // each anchor reaches two columns right and three rows down, and its first column wraps back to
  // 0 every 200 shapes.
  for (int i = 0; i < kShapes; ++i) {
    TImageProperties p;
    p.FirstColumn = i % 200;
    p.FirstRow = i;
    p.LastColumn = i % 200 + 2;
    p.LastRow = i + 3;
    if (i % 2 == 0) {
      p.FileName = "picture.png";
      drawing.AddImage(picture, TXlsPictureType::Png, nullptr, 0, p);
    } else {
      drawing.AddComment(p, nullptr);
    }
  }
  const double build = secondsSince(start);

  start = Clock::now();
  TMemoryByteSink first;
  drawing.SaveToStream(first);
  const double save = secondsSince(start);
  std::vector<std::uint8_t> stream = first.TakeBytes();
  // Four extra bytes follow the saved drawing in the stream the parse reads; the printed size and
  // the round-trip comparison both leave them out.
  stream.insert(stream.end(), {0x0A, 0x00, 0x00, 0x00});

  start = Clock::now();
  TMemoryByteSource source(stream);
  TRecordHeader header;
  ReadRecordHeader(source, header);
  TDrawing parsed(&group);
  // The drawing's first record is read and built here, and LoadFromStream receives it with its
  // header along with the source.
  parsed.LoadFromStream(source, header, CreateRecordFromStream(source, header));
  const double parse = secondsSince(start);

  start = Clock::now();
  TMemoryByteSink second;
  parsed.SaveToStream(second);
  const double resave = secondsSince(start);
  // Identical means the re-saved bytes match the first save byte for byte: the same size once the
  // four appended bytes are counted, and the same content over that length.
  const bool same = second.Bytes().size() + 4 == stream.size() &&
                    std::equal(second.Bytes().begin(), second.Bytes().end(), stream.begin());
  std::printf("drawing with %d shapes (%zu bytes): build %.3f s, save %.3f s, parse %.3f s, re-save %.3f s, "
              "identical %s\n",
              kShapes, stream.size() - 4, build, save, parse, resave, same ? "yes" : "NO");
}

void BenchPicture() {
  const auto picture = Bytes(10 * 1000 * 1000, 11);
  auto start = Clock::now();
  TMd5Stream md5;
  md5.WriteData(picture.data(), picture.size());
  (void)md5.Finish();
  const double digest = secondsSince(start);
  start = Clock::now();
  auto entry = CreateBSEFromPicture(picture, TXlsPictureType::Png, nullptr, nullptr, nullptr);
  const double bitmapEntry = secondsSince(start);
  start = Clock::now();
  auto metafile = CreateBSEFromPicture(picture, TXlsPictureType::Emf, nullptr, nullptr, nullptr);
  const double metafileEntry = secondsSince(start);
  // The rate takes 10 MB as 10 * 1000 * 1000 bytes, so a digest that takes 0.02 s prints 500 MB/s.
  std::printf("10 MB picture: MD5 %.3f s (%.0f MB/s), PNG entry %.3f s, EMF entry (deflated) %.3f s\n", digest,
              10.0 / digest, bitmapEntry, metafileEntry);
}

} // namespace

int main() {
  BenchDrawing();
  BenchPicture();
  return 0;
}
