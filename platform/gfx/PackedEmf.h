#pragma once
// A finished page kept packed in memory: its metafile with the records between the header
// and the end packed (PagePacker.h), and the header record and EMR_EOF kept as they are, so
// that drawing is added at the end of the page (the page-number stamp) without unpacking
// and repacking the page.

#include "platform/gfx/EmfSplice.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace foliant {

class PackedEmf {
public:
  PackedEmf() = default;
  // Bytes that are not a whole metafile (as EmfRecorder makes them: EMR_HEADER first, the
  // header's byte count the size, EMR_EOF last with its size repeated at the end) are packed
  // whole; unpack() gives back exactly the bytes packed in every case.
  [[nodiscard]] static PackedEmf pack(std::span<const std::uint8_t> metafile);
  // Throws PackError for damaged bytes.
  [[nodiscard]] std::vector<std::uint8_t> unpack() const;
  [[nodiscard]] bool empty() const { return m_body.empty() && m_ends.header.empty(); }
  // Memory the page takes.
  [[nodiscard]] std::size_t packedSize() const;
  // Adds the overlay's drawing before the page's EMR_EOF as appendEmfDrawing does (the same
  // bytes come out of unpack()). EmfFormatError for bytes packed whole or a refused overlay;
  // the page is then unchanged.
  void appendDrawing(std::span<const std::uint8_t> overlay);

private:
  EmfEnds m_ends;                  // empty header and eof: packed whole
  std::vector<std::uint8_t> m_body; // packed
  std::uint64_t m_bodySize = 0;
};

} // namespace foliant
