/*
 * Tests the payloads of the three GDI comment kinds (outline, bookmark, link), checks that
 * parseGdiComment rejects malformed payloads, and checks how an emitted bookmark sits in a
 * recorded metafile.
 */
#include "platform/gfx/EmfReader.h"
#include "platform/gfx/EmfRecordType.h"
#include "platform/gfx/EmfRecorder.h"
#include "platform/gfx/EmfRecords.h"
#include "platform/gfx/GdiComment.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

TEST(GdiComment, ByteLayoutOfTheThreeKinds) {
  // The first byte is the kind: 0, 1 or 2. An outline stores its level in one byte, so 300 is
  // clamped to 255.
  EXPECT_EQ(outlineCommentData("Ab", 3), (std::vector<std::uint8_t>{0, 3, 'A', 'b'}));
  EXPECT_EQ(outlineCommentData("", 300)[1], 255);
  EXPECT_EQ(bookmarkCommentData("n\xC3\xA9"), (std::vector<std::uint8_t>{1, 'n', 0xC3, 0xA9}));
  // The link rectangle is four little-endian 32-bit integers: -2 becomes FE FF FF FF and 258
  // becomes 02 01 00 00. The text follows without a terminator.
  EXPECT_EQ(linkCommentData({1, -2, 258, 4}, "x"),
            (std::vector<std::uint8_t>{2, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 2, 1, 0, 0, 4, 0, 0, 0, 'x'}));
}

TEST(GdiComment, ParseAcceptsOnlyWhatTheWritersMake) {
  const auto outline = parseGdiComment(outlineCommentData("Title", 2));
  ASSERT_TRUE(outline);
  EXPECT_EQ(outline->kind, gckOutline);
  EXPECT_EQ(outline->level, 2);
  EXPECT_EQ(outline->text, "Title");
  const auto link = parseGdiComment(linkCommentData({10, 20, 30, 40}, "dest"));
  ASSERT_TRUE(link);
  EXPECT_EQ(link->rect, (Rect{10, 20, 30, 40}));
  EXPECT_EQ(link->text, "dest");
  EXPECT_EQ(parseGdiComment(bookmarkCommentData(""))->text, "");
  // The rejected payloads are: empty, an outline with no level byte, a link too short for its
  // rectangle, and an unknown kind.
  const std::vector<std::vector<std::uint8_t>> rejected = {{}, {0}, {2, 1, 2, 3}, {7, 'x'}};
  for (const auto& d : rejected)
    EXPECT_FALSE(parseGdiComment(d));
}

TEST(GdiComment, RecordedWithTheTargetPositionBeforeIt) {
  EmfRecorder rec({600, 600, 4961, 7016});
  rec.moveTo({0, 1234});
  EmitBookmarkGdiComment(rec, "here");
  const auto bytes = rec.finish();
  const EmfReader reader(bytes);
  // The four records are the header, the MoveTo that gives the target position, the comment, and
  // the end of file.
  ASSERT_EQ(reader.recordCount(), 4u);
  EXPECT_EQ(reader.record(1).type(), EMR_MOVETOEX);
  EXPECT_EQ(reader.record(1).pointL(8), (Point{0, 1234}));
  const EmfRecordView comment = reader.record(2);
  EXPECT_EQ(comment.type(), EMR_GDICOMMENT);
  EXPECT_EQ(comment.u32(8), 5u); // the data length exactly
  // The record is 8 bytes of type and size, plus the 4-byte length, plus 5 data bytes (the kind
  // byte and "here") padded to 8, making 20.
  EXPECT_EQ(comment.size(), 20u); // padded to 4 bytes
  const auto parsed = parseGdiComment(decodeGdiComment(comment));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->text, "here");
}

} // namespace
} // namespace foliant
