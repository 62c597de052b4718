/*
 * Packs and unpacks the outline, bookmark and link comment payloads. The builders write a kind
 * byte, the fixed fields and the trailing UTF-8 text; the Emit functions pass those bytes to
 * Canvas::gdiComment; parseGdiComment reverses the packing, choosing by the first byte.
 */
#include "platform/gfx/GdiComment.h"

#include "platform/base/LittleEndian.h"
#include "platform/gfx/Canvas.h"

#include <algorithm>

namespace foliant {
namespace {

void appendText(std::vector<std::uint8_t>& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

void appendI32(std::vector<std::uint8_t>& out, std::int32_t v) { appendLE32(out, static_cast<std::uint32_t>(v)); }

// Reads four bytes from `at` with no bounds check, so callers keep at + 4 within d.
std::int32_t readI32(std::span<const std::uint8_t> d, std::size_t at) {
  return static_cast<std::int32_t>(loadLE32(&d[at]));
}

} // namespace

std::vector<std::uint8_t> outlineCommentData(std::string_view title, int level) {
  // The level is clamped to fit its single byte, so -1 stores 0 and 300 stores 255.
  std::vector<std::uint8_t> d{gckOutline, static_cast<std::uint8_t>(std::clamp(level, 0, 255))};
  appendText(d, title);
  return d;
}

std::vector<std::uint8_t> bookmarkCommentData(std::string_view name) {
  std::vector<std::uint8_t> d{gckBookmark};
  appendText(d, name);
  return d;
}

std::vector<std::uint8_t> linkCommentData(const Rect& rect, std::string_view name) {
  std::vector<std::uint8_t> d{gckLink};
  appendI32(d, rect.left);
  appendI32(d, rect.top);
  appendI32(d, rect.right);
  appendI32(d, rect.bottom);
  appendText(d, name);
  return d;
}

void EmitOutlineGdiComment(Canvas& canvas, std::string_view title, int level) { canvas.gdiComment(outlineCommentData(title, level)); }
void EmitBookmarkGdiComment(Canvas& canvas, std::string_view name) { canvas.gdiComment(bookmarkCommentData(name)); }
void EmitLinkGdiComment(Canvas& canvas, const Rect& rect, std::string_view name) { canvas.gdiComment(linkCommentData(rect, name)); }

std::optional<GdiCommentData> parseGdiComment(std::span<const std::uint8_t> d) {
  if (d.empty())
    return std::nullopt;
  GdiCommentData c;
  // The text always runs from `at` to the end of the data, and no terminator is sought, so
  // embedded zero bytes are kept.
  auto textFrom = [&d](std::size_t at) { return std::string(reinterpret_cast<const char*>(d.data()) + at, d.size() - at); };
  switch (d[0]) {
  case gckOutline:
    if (d.size() < 2)
      return std::nullopt;
    c.kind = gckOutline;
    c.level = d[1];
    c.text = textFrom(2);
    return c;
  case gckBookmark:
    c.kind = gckBookmark;
    c.text = textFrom(1);
    return c;
  case gckLink:
    // The seventeen bytes are the kind byte plus four Int32 values at offsets 1, 5, 9 and 13,
    // which readI32 reads unchecked.
    if (d.size() < 17)
      return std::nullopt;
    c.kind = gckLink;
    c.rect = {readI32(d, 1), readI32(d, 5), readI32(d, 9), readI32(d, 13)};
    c.text = textFrom(17);
    return c;
  default:
    return std::nullopt;
  }
}

} // namespace foliant
