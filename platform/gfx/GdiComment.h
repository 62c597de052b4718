#pragma once
// Page-reference comments inside page metafiles: the report engine marks outline entries,
// bookmarks and links with them, and the PDF writer turns them back into outlines, named
// destinations and link annotations while it replays a page.
//
// Byte layout of the comment data (the EMR_GDICOMMENT's DataSize is exactly its length):
//   gckOutline  (0): kind byte, level byte, title in UTF-8 (no terminator)   -> 2 + n bytes
//   gckBookmark (1): kind byte, name in UTF-8                                -> 1 + n bytes
//   gckLink     (2): kind byte, left, top, right, bottom as little-endian
//                    Int32 (page pixels), target name in UTF-8              -> 17 + n bytes
// The writer of an outline or bookmark comment first moves the canvas's current position to
// (0, y) of the target: that position is how a reader learns the target's y.

#include "platform/gfx/Geometry.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace foliant {

class Canvas;

enum TPdfGdiCommentKind : std::uint8_t { gckOutline = 0, gckBookmark = 1, gckLink = 2 };

// The comment data of each kind, as bytes.
std::vector<std::uint8_t> outlineCommentData(std::string_view titleUtf8, int level);
std::vector<std::uint8_t> bookmarkCommentData(std::string_view nameUtf8);
std::vector<std::uint8_t> linkCommentData(const Rect& rect, std::string_view nameUtf8);

// The three writers: each writes one comment record on the canvas. The level is clamped
// to 0..255.
void EmitOutlineGdiComment(Canvas& canvas, std::string_view titleUtf8, int level);
void EmitBookmarkGdiComment(Canvas& canvas, std::string_view nameUtf8);
void EmitLinkGdiComment(Canvas& canvas, const Rect& rect, std::string_view nameUtf8);

struct GdiCommentData {
  TPdfGdiCommentKind kind = gckBookmark;
  int level = 0;    // gckOutline
  Rect rect;        // gckLink
  std::string text; // title or name, UTF-8 as stored
};

// Reads a comment written above; nullopt for other comments (unknown kind, or too short:
// an outline needs 2 bytes, a bookmark 1, a link 17).
std::optional<GdiCommentData> parseGdiComment(std::span<const std::uint8_t> data);

} // namespace foliant
