/*
 * Checks whether bytes form a whole metafile, then packs only the records between the header and
 * EMR_EOF through packBytes, keeping those two records raw in m_ends. unpack() packs them back
 * around the unpacked body with joinEmf. appendDrawing() works on those kept ends, so the packed
 * body is never touched. Bytes that fail the check are packed whole and leave m_ends empty.
 */
#include "platform/gfx/PackedEmf.h"

#include "platform/base/LittleEndian.h"
#include "platform/gfx/EmfFormatError.h"
#include "platform/gfx/EmfRecordType.h"
#include "platform/gfx/PagePacker.h"

namespace foliant {
namespace {

constexpr std::size_t kMinHeader = 88;
constexpr std::size_t kMinEof = 20;

// Where the header record ends and EMR_EOF begins, or {0, 0} for bytes that are not a
// whole metafile.
std::pair<std::size_t, std::size_t> findEnds(std::span<const std::uint8_t> bytes) {
  const std::size_t size = bytes.size();
  if (size < kMinHeader + kMinEof || loadLE32(&bytes[0]) != EMR_HEADER || loadLE32(&bytes[EMF_HEADER_BYTES]) != size)
    return {0, 0};
  const std::size_t headerSize = loadLE32(&bytes[4]);
  // EmfRecorder repeats the EOF record's size in its last four bytes, so the last record can be
  // found from the end.
  const std::size_t eofSize = loadLE32(&bytes[size - 4]);
  // The EOF size may not exceed what follows the header: with size 200 and headerSize 108, eofSize
  // 20 gives eofAt 180 and a 72-byte body.
  if (headerSize < kMinHeader || headerSize % 4 != 0 || eofSize < kMinEof || eofSize % 4 != 0 ||
      eofSize > size - headerSize)
    return {0, 0};
  const std::size_t eofAt = size - eofSize;
  if (loadLE32(&bytes[eofAt]) != EMR_EOF || loadLE32(&bytes[eofAt + 4]) != eofSize)
    return {0, 0};
  return {headerSize, eofAt};
}

} // namespace

PackedEmf PackedEmf::pack(std::span<const std::uint8_t> metafile) {
  PackedEmf packed;
  const auto [headerEnd, eofAt] = findEnds(metafile);
  // A zero header end marks bytes that are not a whole metafile; the ends stay empty so unpack()
  // returns the body alone.
  if (headerEnd == 0) {
    packed.m_body = packBytes(metafile);
    packed.m_bodySize = metafile.size();
    return packed;
  }
  packed.m_ends.header.assign(metafile.begin(), metafile.begin() + static_cast<std::ptrdiff_t>(headerEnd));
  packed.m_ends.eof.assign(metafile.begin() + static_cast<std::ptrdiff_t>(eofAt), metafile.end());
  const auto body = metafile.subspan(headerEnd, eofAt - headerEnd);
  packed.m_body = packBytes(body);
  packed.m_bodySize = body.size();
  return packed;
}

std::vector<std::uint8_t> PackedEmf::unpack() const {
  if (empty())
    return {};
  std::vector<std::uint8_t> body = unpackBytes(m_body);
  return m_ends.header.empty() ? body : joinEmf(m_ends, body);
}

std::size_t PackedEmf::packedSize() const {
  return m_body.size() + m_ends.header.size() + m_ends.added.size() + m_ends.eof.size();
}

void PackedEmf::appendDrawing(std::span<const std::uint8_t> overlay) {
  if (m_ends.header.empty())
    throw EmfFormatError("drawing cannot be added to bytes that are not a whole metafile", 0);
  // Works on a copy so that a throw from appendEmfDrawing leaves m_ends as it was.
  EmfEnds ends = m_ends;
  appendEmfDrawing(ends, m_bodySize, overlay);
  m_ends = std::move(ends);
}

} // namespace foliant
