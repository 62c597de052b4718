/*
 * Reads an enhanced metafile from bytes. The constructor validates the header record, copies its
 * fields into EmfHeader, then walks the records once and stores each record's offset; record()
 * later rebuilds a view from a stored offset. EmfRecordView's accessors check every read against
 * the record's own bytes, and any failure throws EmfFormatError carrying the record type and file
 * offset. dpiX and dpiY derive the reference resolution from the header's device sizes.
 */
#include "platform/gfx/EmfReader.h"

#include "platform/base/LittleEndian.h"
#include "platform/gfx/EmfFormatError.h"
#include "platform/gfx/EmfRecordType.h"

#include <algorithm>
#include <cstring>

namespace foliant {

namespace {

// A device of no size, or of pixels that are no count, has no resolution to speak of: the
// screen's is taken. Outside these bounds a resolution comes only from a damaged header
// (a page of one micrometre, say); held there, page sizes and scales made from it stay in
// range.
constexpr double kFallbackDpi = 96.0;
constexpr double kLowestDpi = 1.0;
constexpr double kHighestDpi = 100'000.0;

// Micrometres are preferred when present and positive. For example, 4960 pixels over 210,000 µm
// gives 4960 × 25400 / 210000 ≈ 599.92 dpi. A zero or negative result, from zero or negative
// pixels, falls back to 96.
double resolution(std::int32_t pixels, std::optional<std::int32_t> micrometres, std::int32_t millimetres) {
  double dpi = 0;
  if (micrometres && *micrometres > 0)
    dpi = pixels * 25400.0 / *micrometres;
  else if (millimetres > 0)
    dpi = pixels * 25.4 / millimetres;
  return dpi > 0 ? std::clamp(dpi, kLowestDpi, kHighestDpi) : kFallbackDpi;
}

} // namespace

// The micrometre size is passed only when the header was long enough to carry it.
double EmfHeader::dpiX() const {
  return resolution(devicePixels.cx, deviceMicrometers ? std::optional(deviceMicrometers->cx) : std::nullopt,
                    deviceMillimeters.cx);
}

double EmfHeader::dpiY() const {
  return resolution(devicePixels.cy, deviceMicrometers ? std::optional(deviceMicrometers->cy) : std::nullopt,
                    deviceMillimeters.cy);
}

void EmfRecordView::failBeyond(std::uint64_t at, std::uint64_t length) const {
  fail("field at " + std::to_string(at) + " (" + std::to_string(length) + " bytes) beyond the record's " +
       std::to_string(m_bytes.size()) + " bytes");
}

// The record type is read from the first four bytes when there are that many, and is 0 otherwise.
void EmfRecordView::fail(const std::string& what) const {
  const std::uint32_t type = m_bytes.size() >= 4 ? loadLE32(m_bytes.data()) : 0;
  throw EmfFormatError(what, m_fileOffset, type);
}

// need() throws before any index past the record's end is touched; u16 and u32 rely on the same
// check.
std::uint8_t EmfRecordView::u8(std::size_t at) const {
  need(at, 1);
  return m_bytes[at];
}

std::uint16_t EmfRecordView::u16(std::size_t at) const {
  need(at, 2);
  return loadLE16(&m_bytes[at]);
}


// Reinterprets the four little-endian bytes as an IEEE single-precision float.
float EmfRecordView::f32(std::size_t at) const {
  const std::uint32_t v = u32(at);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

// The check uses 64-bit values, so once it passes, both values fit in size_t and the casts cannot
// truncate.
std::span<const std::uint8_t> EmfRecordView::slice(std::uint64_t at, std::uint64_t length) const {
  need(at, length);
  return m_bytes.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(length));
}

// Eighty-eight bytes is the shortest header the fields read here need. An 8-byte view is read
// first to get the type and the declared header size. The full header view is bounded by that
// size.
EmfReader::EmfReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {
  if (bytes.size() < 88)
    throw EmfFormatError("file too short for a header (" + std::to_string(bytes.size()) + " bytes)", 0);
  const EmfRecordView first(bytes.first(8), 0);
  if (first.u32(0) != EMR_HEADER)
    throw EmfFormatError("first record is not EMR_HEADER", 0, first.u32(0));
  const std::uint32_t headerSize = first.u32(4);
  if (headerSize < 88 || headerSize % 4 || headerSize > bytes.size())
    throw EmfFormatError("header size " + std::to_string(headerSize) + " out of range", 0, EMR_HEADER);
  const EmfRecordView h(bytes.first(headerSize), 0);
  if (h.u32(40) != EMF_SIGNATURE)
    h.fail("missing \" EMF\" signature");
  m_header.bounds = h.rectL(8);
  m_header.frame = h.rectL(24);
  m_header.version = h.u32(44);
  m_header.bytes = h.u32(48);
  m_header.records = h.u32(52);
  m_header.handles = h.u16(56);
  m_header.paletteEntries = h.u32(68);
  m_header.devicePixels = h.sizeL(72);
  m_header.deviceMillimeters = h.sizeL(80);
  // The micrometre size occupies bytes 100 to 107 of the header, so only a header of 108 bytes or
  // more has it.
  if (headerSize >= 108)
    m_header.deviceMicrometers = h.sizeL(100);
  if (const std::uint32_t n = h.u32(60); n > 0) {
    const std::uint32_t off = h.u32(64);
    // slice runs on the header view, so the description must lie inside the header record.
    const auto text = h.slice(off, std::uint64_t(n) * 2);
    for (std::uint32_t i = 0; i < n; ++i)
      m_header.description.push_back(static_cast<char16_t>(loadLE16(&text[2 * i])));
  }
  // Bytes past the size the header declares are cut off and never read as records.
  if (m_header.bytes < headerSize || m_header.bytes > bytes.size())
    h.fail("header claims " + std::to_string(m_header.bytes) + " bytes, file has " + std::to_string(bytes.size()));
  m_bytes = bytes.first(m_header.bytes);

  std::size_t at = 0;
  bool sawEof = false;
  // Stops at the first EMR_EOF, so anything after it within the declared size is ignored. Because
  // at is always less than the size, the check size > size() - at cannot wrap around.
  while (at < m_bytes.size() && !sawEof) {
    if (m_bytes.size() - at < 8)
      throw EmfFormatError("truncated record header", at);
    const EmfRecordView head(m_bytes.subspan(at, 8), at);
    const std::uint32_t type = head.u32(0);
    const std::uint32_t size = head.u32(4);
    if (size < 8 || size % 4 != 0 || size > m_bytes.size() - at)
      throw EmfFormatError("record size " + std::to_string(size) + " out of range", at, type);
    if (at > 0 && type == EMR_HEADER)
      throw EmfFormatError("second EMR_HEADER", at, type);
    m_offsets.push_back(at);
    sawEof = type == EMR_EOF;
    at += size;
  }
  if (!sawEof)
    throw EmfFormatError("no EMR_EOF record", at);
}

// The stored offset and size were validated by the constructor, so the subspan stays inside the
// file. An index out of range makes at() throw std::out_of_range.
EmfRecordView EmfReader::record(std::size_t index) const {
  const std::size_t at = m_offsets.at(index);
  const std::uint32_t size = loadLE32(&m_bytes[at + 4]);
  return {m_bytes.subspan(at, size), at};
}

} // namespace foliant
