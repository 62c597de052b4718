#pragma once
// Appends little-endian EMF records to a byte buffer (internal to the recorder).

#include "platform/base/LittleEndian.h"
#include "platform/gfx/Geometry.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace foliant {

class EmfRecordWriter {
public:
  // Starts a record; fields follow with the put* calls; end() pads to 4 bytes and sets its size.
  void begin(std::uint32_t type) {
    m_start = m_bytes.size();
    putU32(type);
    putU32(0);
    ++m_records;
  }
  void end() {
    while (m_bytes.size() % 4)
      m_bytes.push_back(0);
    patchU32(m_start + 4, static_cast<std::uint32_t>(m_bytes.size() - m_start));
  }

  void putU8(std::uint8_t v) { m_bytes.push_back(v); }
  void putU16(std::uint16_t v) { appendLE16(m_bytes, v); }
  void putU32(std::uint32_t v) { appendLE32(m_bytes, v); }
  void putI32(std::int32_t v) { putU32(static_cast<std::uint32_t>(v)); }
  void putI16(std::int16_t v) { putU16(static_cast<std::uint16_t>(v)); }
  void putF32(float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    putU32(v);
  }
  void putPoint(Point p) { putI32(p.x); putI32(p.y); }
  void putSize(Size s) { putI32(s.cx); putI32(s.cy); }
  void putRect(const Rect& r) { putI32(r.left); putI32(r.top); putI32(r.right); putI32(r.bottom); }
  // Arrays are stored in one step: a text record carries one unit and one advance per character.
  void putU16s(std::u16string_view units) {
    std::uint8_t* p = grow(units.size() * 2);
    for (const char16_t u : units) {
      p[0] = static_cast<std::uint8_t>(u);
      p[1] = static_cast<std::uint8_t>(u >> 8);
      p += 2;
    }
  }
  void putI32s(std::span<const int> values) {
    std::uint8_t* p = grow(values.size() * 4);
    for (const int v : values) {
      storeLE32(p, static_cast<std::uint32_t>(v));
      p += 4;
    }
  }
  void putBytes(std::span<const std::uint8_t> b) { m_bytes.insert(m_bytes.end(), b.begin(), b.end()); }
  void putZeros(std::size_t n) { m_bytes.insert(m_bytes.end(), n, 0); }
  void pad4() {
    while ((m_bytes.size() - m_start) % 4)
      m_bytes.push_back(0);
  }

  void patchU32(std::size_t at, std::uint32_t v) { storeLE32(&m_bytes[at], v); }
  [[nodiscard]] std::size_t size() const { return m_bytes.size(); }
  [[nodiscard]] std::uint32_t records() const { return m_records; }
  std::vector<std::uint8_t> take() { return std::move(m_bytes); }

private:
  std::uint8_t* grow(std::size_t n) {
    const std::size_t at = m_bytes.size();
    m_bytes.resize(at + n);
    return m_bytes.data() + at;
  }

  std::vector<std::uint8_t> m_bytes;
  std::size_t m_start = 0;
  std::uint32_t m_records = 0;
};

} // namespace foliant
