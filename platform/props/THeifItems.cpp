/*
 * Walks the ISO box structure of a HEIF file. boxesIn splits a byte range into boxes, and parse
 * goes into the top-level meta box, past its four version and flag bytes, to its item tables. The
 * primary item from pitm is sized by following iprp's ipma associations into ipco's ispe
 * properties. The Exif item named in iinf is located through iloc, in the file or in idat. Reads
 * go through Reader or explicit bounds checks, so short or malformed tables end a walk or give
 * zeros and empty views. The returned views point into `file`.
 */
#include "platform/props/THeifItems.h"

#include <vector>

namespace foliant {
namespace {

// Unchecked: callers make sure that at + bytes fits in s. bytes is at most 8.
std::uint64_t bigEndian(std::string_view s, std::size_t at, std::size_t bytes) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < bytes; ++i) v = (v << 8) | static_cast<std::uint8_t>(s[at + i]);
  return v;
}

// A cursor over a box's body: reads that run past its end give 0 and mark it failed.
class Reader {
public:
  explicit Reader(std::string_view body, std::size_t at = 0) : m_body(body), m_at(at) {}
  std::uint64_t take(std::size_t bytes) {
    // A width over 8 would overflow the 64-bit result, so it fails like a read past the end. Width
    // 0 takes nothing and gives 0, which is how fields of size 0 (such as an absent base offset)
    // read.
    if (bytes > 8 || m_at + bytes > m_body.size()) {
      m_failed = true;
      // Moving to the end makes every later take fail too, so one failed read fails the rest of
      // the cursor.
      m_at = m_body.size();
      return 0;
    }
    const std::uint64_t v = bigEndian(m_body, m_at, bytes);
    m_at += bytes;
    return v;
  }
  [[nodiscard]] bool failed() const { return m_failed; }
  [[nodiscard]] std::size_t at() const { return m_at; }

private:
  std::string_view m_body;
  std::size_t m_at;
  bool m_failed = false;
};

struct Box {
  std::string_view type;
  std::string_view body;
};

// The boxes one after another in `s`; a box that claims more than there is ends the list.
std::vector<Box> boxesIn(std::string_view s) {
  std::vector<Box> boxes;
  std::size_t at = 0;
  while (at + 8 <= s.size()) {
    std::uint64_t size = bigEndian(s, at, 4);
    std::size_t header = 8;
    // Size 1 means a 64-bit size follows the type; size 0 means the box runs to the end of s.
    if (size == 1) {
      if (at + 16 > s.size()) break;
      size = bigEndian(s, at + 8, 8);
      header = 16;
    } else if (size == 0) {
      size = s.size() - at;
    }
    if (size < header || size > s.size() - at) break;
    // Example: a size of 20 at offset 0 in a 30-byte span gives type bytes 4..7, body bytes 8..19,
    // and the next box at 20.
    boxes.push_back({s.substr(at + 4, 4), s.substr(at + header, static_cast<std::size_t>(size) - header)});
    at += static_cast<std::size_t>(size);
  }
  return boxes;
}

const Box* find(const std::vector<Box>& boxes, std::string_view type) {
  for (const Box& box : boxes) {
    if (box.type == type) return &box;
  }
  return nullptr;
}

// The first byte of a full box's body is its version; the next three are flags.
std::uint32_t version(std::string_view fullBox) { return fullBox.empty() ? 0 : static_cast<std::uint8_t>(fullBox[0]); }

// The item of type `type` in the item information box; 0 when none.
std::uint32_t itemOfType(std::string_view iinf, std::string_view type) {
  // Version 0 has a 2-byte entry count after version and flags (4 + 2 = 6); later versions have 4
  // bytes (4 + 4 = 8).
  const std::size_t entriesAt = version(iinf) == 0 ? 6 : 8;
  if (iinf.size() < entriesAt) return 0;
  for (const Box& infe : boxesIn(iinf.substr(entriesAt))) {
    // Only infe versions 2 and up carry an item type; version 2 has a 16-bit id, and later
    // versions a 32-bit one.
    if (infe.type != "infe" || version(infe.body) < 2) continue;
    Reader r(infe.body, 4);
    const auto id = static_cast<std::uint32_t>(r.take(version(infe.body) == 2 ? 2 : 4));
    r.take(2);  // protection index
    if (!r.failed() && infe.body.substr(r.at(), 4) == type) return id;
  }
  return 0;
}

// An item's bytes from the item location box: its one extent, in the file or in "idat".
std::string_view itemBytes(std::string_view iloc, std::uint32_t item, std::string_view file, std::string_view idat) {
  const std::uint32_t v = version(iloc);
  if (v > 2) return {};
  Reader r(iloc, 4);
  const std::uint64_t sizes = r.take(2);
  // The first 16 bits hold four 4-bit widths: offset, length, base offset, and index (index only
  // from version 1). Example: 0x4400 gives offset 4 bytes, length 4, base 0, index 0.
  const std::size_t offsetSize = (sizes >> 12) & 15, lengthSize = (sizes >> 8) & 15, baseSize = (sizes >> 4) & 15;
  const std::size_t indexSize = v == 0 ? 0 : sizes & 15;
  const std::uint64_t count = r.take(v < 2 ? 2 : 4);
  for (std::uint64_t i = 0; i < count && !r.failed(); ++i) {
    const std::uint64_t id = r.take(v < 2 ? 2 : 4);
    // Construction method: 0 reads from the file, 1 from idat; any other method gives an empty
    // source and so no bytes.
    const std::uint64_t method = v == 0 ? 0 : r.take(2) & 15;
    r.take(2);  // data reference
    const std::uint64_t base = r.take(baseSize);
    const std::uint64_t extents = r.take(2);
    for (std::uint64_t e = 0; e < extents && !r.failed(); ++e) {
      r.take(indexSize);
      const std::uint64_t offset = base + r.take(offsetSize);
      const std::uint64_t length = r.take(lengthSize);
      // Other items' extents are still read, so the cursor stays in step; only an item with
      // exactly one extent is returned.
      if (id != item || extents != 1 || r.failed()) continue;
      const std::string_view from = method == 0 ? file : method == 1 ? idat : std::string_view();
      // Checked in this form so that offset + length cannot overflow.
      if (offset > from.size() || length > from.size() - offset) return {};
      return from.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    }
  }
  return {};
}

// The primary item's "ispe" property through the property associations.
void readExtent(std::string_view iprp, std::uint32_t item, THeifItems& out) {
  const std::vector<Box> boxes = boxesIn(iprp);
  const Box* ipco = find(boxes, "ipco");
  const Box* ipma = find(boxes, "ipma");
  if (ipco == nullptr || ipma == nullptr) return;
  const std::vector<Box> properties = boxesIn(ipco->body);
  // Starting at 1 skips the version, so take(3) yields the 24 flag bits. Flag bit 0 selects 15-bit
  // property indices.
  Reader r(ipma->body, 1);
  const bool wideIndex = (r.take(3) & 1) != 0;
  const std::uint64_t entries = r.take(4);
  for (std::uint64_t i = 0; i < entries && !r.failed(); ++i) {
    const std::uint64_t id = r.take(version(ipma->body) < 1 ? 2 : 4);
    const std::uint64_t associations = r.take(1);
    for (std::uint64_t a = 0; a < associations && !r.failed(); ++a) {
      // The top bit of each association is the essential flag and is masked off. The index is
      // 1-based into ipco, and 0 means none.
      const std::uint64_t index = r.take(wideIndex ? 2 : 1) & (wideIndex ? 0x7FFF : 0x7F);
      if (id != item || index == 0 || index > properties.size()) continue;
      const Box& property = properties[static_cast<std::size_t>(index - 1)];
      // ispe body: version and flags (4 bytes), width (4), height (4). A later ispe for the same
      // item overwrites an earlier one.
      if (property.type == "ispe" && property.body.size() >= 12) {
        out.width = static_cast<std::uint32_t>(bigEndian(property.body, 4, 4));
        out.height = static_cast<std::uint32_t>(bigEndian(property.body, 8, 4));
      }
    }
  }
}

} // namespace

std::optional<THeifItems> THeifItems::parse(std::string_view file) {
  const std::vector<Box> top = boxesIn(file);
  const Box* meta = find(top, "meta");
  // meta is a full box, so the first 4 bytes of its body are version and flags.
  if (meta == nullptr || meta->body.size() < 4) return std::nullopt;
  const std::vector<Box> tables = boxesIn(meta->body.substr(4));
  THeifItems out;
  const Box* pitm = find(tables, "pitm");
  if (pitm != nullptr) {
    Reader r(pitm->body, 4);
    const auto primary = static_cast<std::uint32_t>(r.take(version(pitm->body) == 0 ? 2 : 4));
    // Without pitm, or with a short pitm, width and height stay 0.
    if (const Box* iprp = find(tables, "iprp"); iprp != nullptr && !r.failed()) readExtent(iprp->body, primary, out);
  }
  const Box* iinf = find(tables, "iinf");
  const Box* iloc = find(tables, "iloc");
  const Box* idat = find(tables, "idat");
  if (iinf != nullptr && iloc != nullptr) {
    if (const std::uint32_t exifItem = itemOfType(iinf->body, "Exif"); exifItem != 0) {
      // The item starts with the offset of the TIFF header past its own four bytes.
      const std::string_view item = itemBytes(iloc->body, exifItem, file, idat ? idat->body : std::string_view());
      if (item.size() >= 4) {
        const std::uint64_t tiff = bigEndian(item, 0, 4);
        // Example: an offset value of 6 in a 100-byte item gives exif from byte 10 to the end. The
        // check leaves at least one byte.
        if (tiff < item.size() - 4) out.exif = item.substr(4 + static_cast<std::size_t>(tiff));
      }
    }
  }
  return out;
}

} // namespace foliant
