/*
 * Tests appending one recorded metafile's drawing to the end of another, both on raw bytes through
 * appendEmfDrawing and on a compressed PackedEmf page through appendDrawing. Each case records its
 * pages with EmfRecorder on the same device, splices them, and reads the result back with
 * EmfReader. The checks cover the header's byte, record and handle counts, the merged bounds, the
 * renumbered object handles and the order of the text. Damaged input must raise EmfFormatError,
 * and a refused append must leave a PackedEmf's bytes unchanged.
 */
#include "TestFonts.h"

#include "platform/gfx/EmfFormatError.h"
#include "platform/gfx/EmfPlayer.h"
#include "platform/gfx/EmfReader.h"
#include "platform/gfx/EmfRecordType.h"
#include "platform/gfx/EmfRecorder.h"
#include "platform/gfx/EmfRecords.h"
#include "platform/gfx/EmfSplice.h"
#include "platform/gfx/PackedEmf.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

// The device every recording here uses: 96 dots per inch both ways on a 794 x 1123 pixel page.
constexpr DeviceInfo kA4{96, 96, 794, 1123};

// Collects the text of every EMR_EXTTEXTOUTW record in record order, so a test can see which text
// survived a splice and in what order.
std::vector<std::u16string> textsOf(const EmfReader& r) {
  std::vector<std::u16string> out;
  for (EmfRecordView v : r)
    if (v.type() == EMR_EXTTEXTOUTW)
      out.push_back(decodeExtTextOut(v).text);
  return out;
}

// Records a one-line overlay in a 30-pixel Arial at the given point; it creates one font object,
// which the splice must number above the page's objects.
std::vector<std::uint8_t> overlayWith(const char* text, Point at) {
  EmfRecorder rec(kA4);
  rec.setFont(testing::arial(-30));
  rec.textOut(at, text);
  return rec.finish();
}

// The page finishes with its font and pen still selected, so the overlay's font cannot reuse a
// page handle and must be renumbered.
TEST(EmfSplice, AddsTheOverlayBeforeTheEndWithHandlesAboveThePages) {
  EmfRecorder rec(kA4);
  rec.setFont(testing::arial(-20));
  rec.setPen({PS_SOLID, 3, clRed});
  rec.textOut({100, 100}, "body");
  rec.moveTo({100, 120});
  rec.lineTo({300, 300});
  const std::vector<std::uint8_t> page = rec.finish(); // font 1 and pen 2 still selected
  const std::vector<std::uint8_t> overlay = overlayWith("Page 1 of 3", {500, 1050});

  const std::vector<std::uint8_t> both = appendEmfDrawing(page, overlay);
  const EmfReader r(both);
  const EmfReader p(page);
  EXPECT_EQ(r.header().bytes, both.size());
  EXPECT_EQ(r.header().records, r.recordCount());
  // A metafile has exactly one header and one end-of-file record, so the result holds two fewer
  // records than the two inputs together.
  EXPECT_EQ(r.recordCount(), p.recordCount() + EmfReader(overlay).recordCount() - 2);
  EXPECT_EQ(r.header().handles, 4); // index 0, the page's two objects, the overlay's font
  EXPECT_EQ(textsOf(r), (std::vector<std::u16string>{u"body", u"Page 1 of 3"}));
  // The bounds are the union of both drawings: the left edge comes from the page's text at x 100,
  // and the bottom edge comes from the overlay's text at y 1050.
  EXPECT_EQ(r.header().bounds.left, 100);
  EXPECT_GE(r.header().bounds.bottom, 1050);

  std::vector<std::uint32_t> fontHandles;
  for (EmfRecordView v : r)
    if (v.type() == EMR_EXTCREATEFONTINDIRECTW)
      fontHandles.push_back(decodeExtCreateFont(v).handle);
  // The page's font is handle 1 and its pen handle 2, so the overlay's only font moves from 1 to
  // 3.
  EXPECT_EQ(fontHandles, (std::vector<std::uint32_t>{1, 3}));

  // The result replays and converts like any recorded page.
  EmfRecorder copy(deviceOf(r.header()));
  // Replaying into a recorder built from the spliced header checks that the renumbered handles and
  // records still play back.
  playEmf(r, copy);
  const std::vector<std::uint8_t> copied = copy.finish();
  EXPECT_EQ(textsOf(EmfReader(copied)), textsOf(r));
}

// An empty page contributes nothing to the bounds. The fill of {10, 10, 20, 20} is bounded
// inclusively at 10..19, and the handle count is 2: index 0 and the overlay's brush.
TEST(EmfSplice, AnEmptyPageTakesTheOverlaysBounds) {
  EmfRecorder empty(kA4);
  const std::vector<std::uint8_t> page = empty.finish();
  EmfRecorder rec(kA4);
  rec.setBrush({BS_SOLID, clSilver});
  rec.fillRect({10, 10, 20, 20});
  const std::vector<std::uint8_t> overlay = rec.finish();
  const EmfReader r(appendEmfDrawing(page, overlay));
  EXPECT_EQ(r.header().bounds, (Rect{10, 10, 19, 19}));
  EXPECT_EQ(r.header().handles, 2);
}

TEST(EmfSplice, DamagedInputIsRefused) {
  const std::vector<std::uint8_t> page = overlayWith("a", {0, 0});
  // Dropping the last 8 bytes leaves the end-of-file record incomplete, so the splice must be
  // refused whichever side is damaged.
  std::vector<std::uint8_t> cut(page.begin(), page.end() - 8);
  EXPECT_THROW(appendEmfDrawing(page, cut), EmfFormatError);
  EXPECT_THROW(appendEmfDrawing(cut, page), EmfFormatError);
}

// Forty identical lines compress well, so the packed form must be under a third of the raw size.
// Appending to the packed page must give exactly the bytes that splicing the unpacked page would
// give, one overlay after the other.
TEST(PackedEmf, APackedPageTakesDrawingAtItsEndAsTheWholePageWould) {
  EmfRecorder rec(kA4);
  rec.setFont(testing::arial(-20));
  for (int line = 0; line < 40; ++line)
    rec.textOut({100, 100 + 20 * line}, "a line of the body");
  const std::vector<std::uint8_t> page = rec.finish();
  const std::vector<std::uint8_t> first = overlayWith("Page 1 of 3", {500, 1050});
  const std::vector<std::uint8_t> second = overlayWith("stamped again", {20, 20});

  PackedEmf packed = PackedEmf::pack(page);
  EXPECT_LT(packed.packedSize() * 3, page.size());
  EXPECT_EQ(packed.unpack(), page);
  packed.appendDrawing(first);
  packed.appendDrawing(second);
  EXPECT_EQ(packed.unpack(), appendEmfDrawing(appendEmfDrawing(page, first), second));

  // A refused overlay leaves the page as it was.
  std::vector<std::uint8_t> cut(first.begin(), first.end() - 8);
  EXPECT_THROW(packed.appendDrawing(cut), EmfFormatError);
  EXPECT_EQ(packed.unpack(), appendEmfDrawing(appendEmfDrawing(page, first), second));
}

// Empty bytes, a few stray bytes, a page short of four bytes, a page with one extra byte, and a
// page whose final size field is wrong are all stored verbatim. Each of them unpacks unchanged,
// refuses any append, and still unpacks unchanged afterwards.
TEST(PackedEmf, BytesThatAreNoWholeMetafileComeBackAsTheyWere) {
  const std::vector<std::uint8_t> page = overlayWith("a", {0, 0});
  std::vector<std::uint8_t> longer = page;
  longer.push_back(0);
  std::vector<std::uint8_t> badEnd = page;
  badEnd.back() = 24; // EMR_EOF's size repeated wrongly
  for (const std::vector<std::uint8_t>& bytes :
       {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{1, 2, 3}, std::vector<std::uint8_t>(page.begin(), page.end() - 4),
        longer, badEnd}) {
    PackedEmf packed = PackedEmf::pack(bytes);
    EXPECT_EQ(packed.unpack(), bytes);
    EXPECT_THROW(packed.appendDrawing(page), EmfFormatError);
    EXPECT_EQ(packed.unpack(), bytes);
  }
  // A default-constructed PackedEmf is empty and unpacks to no bytes.
  EXPECT_TRUE(PackedEmf().empty());
  EXPECT_TRUE(PackedEmf().unpack().empty());
}

} // namespace
} // namespace foliant
