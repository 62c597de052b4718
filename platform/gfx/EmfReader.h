#pragma once
// Reads the records of an enhanced metafile with every offset checked: a damaged file
// raises EmfFormatError (naming the record and byte offset), never reads out of range.
//
// The constructor checks the framing of the whole file once: the header record and its
// signature, every record's size (at least 8, a multiple of 4, inside the file) and a final
// EMR_EOF. Fields inside a record are read through EmfRecordView, which checks each access.
// Typed decoders for the common records are in EmfRecords.h.

#include "platform/base/LittleEndian.h"
#include "platform/gfx/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace foliant {

struct EmfHeader {
  Rect bounds;             // device pixels, inclusive
  Rect frame;              // .01 mm, inclusive
  std::uint32_t version = 0;
  std::uint32_t bytes = 0;
  std::uint32_t records = 0;
  std::uint16_t handles = 0;
  std::uint32_t paletteEntries = 0;
  Size devicePixels;       // reference device
  Size deviceMillimeters;
  std::optional<Size> deviceMicrometers;
  std::u16string description;

  // Resolution of the reference device, from micrometres when present, else millimetres;
  // 96 for a device without a size, held between 1 and 100,000 dots per inch.
  [[nodiscard]] double dpiX() const;
  [[nodiscard]] double dpiY() const;
};

// One record: its type, its bytes (header included) and checked field access.
class EmfRecordView {
public:
  EmfRecordView(std::span<const std::uint8_t> bytes, std::size_t fileOffset)
      : m_bytes(bytes), m_fileOffset(fileOffset) {}

  [[nodiscard]] std::uint32_t type() const { return u32(0); }
  [[nodiscard]] std::uint32_t size() const { return static_cast<std::uint32_t>(m_bytes.size()); }
  [[nodiscard]] std::size_t fileOffset() const { return m_fileOffset; }
  [[nodiscard]] std::span<const std::uint8_t> bytes() const { return m_bytes; }

  // Fields at an offset from the start of the record (the 8-byte type/size included).
  [[nodiscard]] std::uint8_t u8(std::size_t at) const;
  [[nodiscard]] std::uint16_t u16(std::size_t at) const;
  [[nodiscard]] std::int16_t i16(std::size_t at) const { return static_cast<std::int16_t>(u16(at)); }
  [[nodiscard]] std::uint32_t u32(std::size_t at) const {
    need(at, 4);
    return loadLE32(&m_bytes[at]);
  }
  [[nodiscard]] std::int32_t i32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
  [[nodiscard]] float f32(std::size_t at) const;
  [[nodiscard]] Point pointL(std::size_t at) const { return {i32(at), i32(at + 4)}; }
  [[nodiscard]] Size sizeL(std::size_t at) const { return {i32(at), i32(at + 4)}; }
  [[nodiscard]] Rect rectL(std::size_t at) const { return {i32(at), i32(at + 4), i32(at + 8), i32(at + 12)}; }
  // `length` bytes at `at`; checked (64-bit sums, so huge counts cannot wrap around).
  [[nodiscard]] std::span<const std::uint8_t> slice(std::uint64_t at, std::uint64_t length) const;
  // Throws EmfFormatError naming this record.
  [[noreturn]] void fail(const std::string& what) const;

private:
  // Checked inline: a page's text records read a dozen fields each.
  void need(std::uint64_t at, std::uint64_t length) const {
    if (at > m_bytes.size() || length > m_bytes.size() - at)
      failBeyond(at, length);
  }
  [[noreturn]] void failBeyond(std::uint64_t at, std::uint64_t length) const;
  std::span<const std::uint8_t> m_bytes;
  std::size_t m_fileOffset;
};

class EmfReader {
public:
  // Keeps a view of `bytes`: they must outlive the reader.
  explicit EmfReader(std::span<const std::uint8_t> bytes);

  [[nodiscard]] const EmfHeader& header() const { return m_header; }
  // Records from the header to EMR_EOF, both included.
  [[nodiscard]] std::size_t recordCount() const { return m_offsets.size(); }
  [[nodiscard]] EmfRecordView record(std::size_t index) const;

  class Iterator {
  public:
    Iterator(const EmfReader* reader, std::size_t index) : m_reader(reader), m_index(index) {}
    EmfRecordView operator*() const { return m_reader->record(m_index); }
    Iterator& operator++() { ++m_index; return *this; }
    bool operator!=(const Iterator& other) const { return m_index != other.m_index; }

  private:
    const EmfReader* m_reader;
    std::size_t m_index;
  };
  [[nodiscard]] Iterator begin() const { return {this, 0}; }
  [[nodiscard]] Iterator end() const { return {this, m_offsets.size()}; }

private:
  std::span<const std::uint8_t> m_bytes;
  std::vector<std::size_t> m_offsets;
  EmfHeader m_header;
};

} // namespace foliant
