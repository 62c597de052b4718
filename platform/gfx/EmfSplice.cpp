/*
 * Appends the drawing records of one metafile to another by copying them, not replaying them.
 * Overlay handles are renumbered above the page's, and the page header's bounds, byte, record and
 * handle totals are patched. The span entry point splits a page into header, body and EOF, runs
 * the EmfEnds overload and rejoins the parts with joinEmf. The EmfEnds overload rewrites only the
 * header and the added records, so repeated stamping never copies the body.
 */
#include "platform/gfx/EmfSplice.h"

#include "platform/base/LittleEndian.h"
#include "platform/gfx/EmfFormatError.h"
#include "platform/gfx/EmfReader.h"
#include "platform/gfx/EmfRecordType.h"

#include <algorithm>
#include <limits>

namespace foliant {
namespace {

// The handle follows the 4-byte type and 4-byte size fields.
constexpr std::size_t kObjectHandle = 8; // ihObject of every record below (MS-EMF 2.3.7, 2.3.8)

void putU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) { storeLE32(&out[at], v); }

// A rectangle whose right is left of its left, like {0, 0, -1, -1}, counts as empty.
bool hasBounds(const Rect& r) { return r.right >= r.left && r.bottom >= r.top; }

// Records whose first field is an object-table index.
bool carriesHandle(std::uint32_t type) {
  switch (type) {
  case EMR_SELECTOBJECT: case EMR_DELETEOBJECT: case EMR_CREATEPEN: case EMR_EXTCREATEPEN:
  case EMR_CREATEBRUSHINDIRECT: case EMR_CREATEMONOBRUSH: case EMR_CREATEDIBPATTERNBRUSHPT:
  case EMR_EXTCREATEFONTINDIRECTW: case EMR_CREATEPALETTE: case EMR_SELECTPALETTE:
  case EMR_SETPALETTEENTRIES: case EMR_RESIZEPALETTE:
    return true;
  default:
    return false;
  }
}

// Records that name objects in places this splice does not renumber.
bool refusesSplice(std::uint32_t type) {
  switch (type) {
  case EMR_FILLRGN: case EMR_FRAMERGN: case EMR_CREATECOLORSPACE: case EMR_CREATECOLORSPACEW:
  case EMR_SETCOLORSPACE: case EMR_DELETECOLORSPACE: case EMR_COLORCORRECTPALETTE:
  case EMR_HEADER: case EMR_EOF:
    return true;
  default:
    return false;
  }
}

} // namespace

void appendEmfDrawing(EmfEnds& page, std::uint64_t bodyBytes, std::span<const std::uint8_t> overlay) {
  const EmfRecordView header(page.header, 0);
  const EmfReader extra(overlay);
  // nHandles counts the reserved index 0, so the page's own objects use 1 to n-1, and overlay
  // handle h becomes h + shift. For example, a page nHandles of 5 gives shift 4, and overlay
  // handle 1 becomes 5. The max with 1 stops a zero field from underflowing.
  const std::uint32_t shift = std::max<std::uint32_t>(header.u16(EMF_HEADER_HANDLES), 1) - 1;
  // The overlay's count also includes index 0, so for example 4 + 3 = 7 covers indices 0 to 6.
  const std::uint32_t handles = shift + std::max<std::uint32_t>(extra.header().handles, 1);
  // nHandles is a 16-bit field in the header.
  if (handles > std::numeric_limits<std::uint16_t>::max())
    throw EmfFormatError("too many objects to combine two metafiles", 0, EMR_HEADER);

  std::vector<std::uint8_t> inserted; // apart until all is checked: a refusal changes nothing
  // Records 0 and the last one are skipped, because only the records between the overlay's header
  // and its EOF are copied.
  for (std::size_t i = 1; i + 1 < extra.recordCount(); ++i) {
    const EmfRecordView r = extra.record(i);
    if (refusesSplice(r.type()))
      r.fail("record cannot be added to another metafile");
    const std::size_t at = inserted.size();
    inserted.insert(inserted.end(), r.bytes().begin(), r.bytes().end());
    if (carriesHandle(r.type())) {
      const std::uint32_t h = r.u32(kObjectHandle);
      // Index 0 and stock objects, which carry the EMF_STOCK_OBJECT bit, name no table slot and
      // are left unchanged.
      if (h != 0 && !(h & EMF_STOCK_OBJECT))
        putU32(inserted, at + kObjectHandle, h + shift);
    }
  }
  // Reached only after every overlay record passed refusesSplice, so a failure leaves page.added
  // as it was.
  page.added.insert(page.added.end(), inserted.begin(), inserted.end());

  Rect bounds = header.rectL(EMF_HEADER_BOUNDS);
  const Rect added = extra.header().bounds;
  // The result is the union of both bounds, or the overlay's bounds when the page has none.
  if (!hasBounds(bounds))
    bounds = added;
  else if (hasBounds(added))
    bounds = {std::min(bounds.left, added.left), std::min(bounds.top, added.top), std::max(bounds.right, added.right),
              std::max(bounds.bottom, added.bottom)};
  // The overlay's header and EOF are not copied, hence the minus 2.
  const std::uint32_t records = header.u32(EMF_HEADER_RECORDS) + static_cast<std::uint32_t>(extra.recordCount()) - 2;
  // Every part is counted, including the body, which this overload never sees.
  const std::uint64_t bytes = page.header.size() + bodyBytes + page.added.size() + page.eof.size();
  std::vector<std::uint8_t>& out = page.header;
  putU32(out, EMF_HEADER_BOUNDS, static_cast<std::uint32_t>(bounds.left));
  putU32(out, EMF_HEADER_BOUNDS + 4, static_cast<std::uint32_t>(bounds.top));
  putU32(out, EMF_HEADER_BOUNDS + 8, static_cast<std::uint32_t>(bounds.right));
  putU32(out, EMF_HEADER_BOUNDS + 12, static_cast<std::uint32_t>(bounds.bottom));
  putU32(out, EMF_HEADER_BYTES, static_cast<std::uint32_t>(bytes));
  putU32(out, EMF_HEADER_RECORDS, records);
  // nHandles is 16 bits; the reserved field beside it stays as it was.
  out[EMF_HEADER_HANDLES] = static_cast<std::uint8_t>(handles);
  out[EMF_HEADER_HANDLES + 1] = static_cast<std::uint8_t>(handles >> 8);
}

std::vector<std::uint8_t> appendEmfDrawing(std::span<const std::uint8_t> page, std::span<const std::uint8_t> overlay) {
  const EmfReader base(page);
  const EmfRecordView head = base.record(0);
  const EmfRecordView eof = base.record(base.recordCount() - 1);
  EmfEnds ends{{head.bytes().begin(), head.bytes().end()}, {}, {eof.bytes().begin(), eof.bytes().end()}};
  // Overwrites the copied header's record total with the count EmfReader found, so the totals
  // start from the actual records.
  putU32(ends.header, EMF_HEADER_RECORDS, static_cast<std::uint32_t>(base.recordCount()));
  // The body is everything between the header record and the EOF record.
  const auto body = page.subspan(head.size(), eof.fileOffset() - head.size());
  appendEmfDrawing(ends, body.size(), overlay);
  return joinEmf(ends, body);
}

std::vector<std::uint8_t> joinEmf(const EmfEnds& page, std::span<const std::uint8_t> body) {
  std::vector<std::uint8_t> out;
  out.reserve(page.header.size() + body.size() + page.added.size() + page.eof.size());
  out.insert(out.end(), page.header.begin(), page.header.end());
  out.insert(out.end(), body.begin(), body.end());
  out.insert(out.end(), page.added.begin(), page.added.end());
  out.insert(out.end(), page.eof.begin(), page.eof.end());
  return out;
}

} // namespace foliant
