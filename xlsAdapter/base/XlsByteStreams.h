#pragma once
// The byte streams records are read from and written to. The compound-file container
// implements both for its "Workbook" stream; the memory forms serve tests and the template.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace foliant {

class TXlsByteSource {
public:
  virtual ~TXlsByteSource() = default;
  // Reads exactly Count bytes or raises "End of stream reached with %d bytes left to read".
  virtual void ReadData(void* buffer, std::size_t count) = 0;
  [[nodiscard]] virtual std::uint64_t GetPosition() const = 0;
  [[nodiscard]] virtual std::uint64_t GetSize() const = 0;
  // True when Position + Count reaches or passes the end.
  [[nodiscard]] bool IsEndOfStream(std::uint64_t count) const { return GetPosition() + count >= GetSize(); }
};

class TXlsByteSink {
public:
  virtual ~TXlsByteSink() = default;
  virtual void WriteData(const void* buffer, std::size_t count) = 0;
  // Bytes written so far.
  [[nodiscard]] virtual std::uint64_t GetPosition() const = 0;
  void WriteWord(std::uint16_t value);
  void WriteCardinal(std::uint32_t value);
};

// Reads from bytes the caller keeps alive.
class TMemoryByteSource final : public TXlsByteSource {
public:
  explicit TMemoryByteSource(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
  void ReadData(void* buffer, std::size_t count) override;
  [[nodiscard]] std::uint64_t GetPosition() const override { return m_position; }
  [[nodiscard]] std::uint64_t GetSize() const override { return m_bytes.size(); }

private:
  std::span<const std::uint8_t> m_bytes;
  std::size_t m_position = 0;
};

// Collects written bytes in memory.
class TMemoryByteSink final : public TXlsByteSink {
public:
  void WriteData(const void* buffer, std::size_t count) override;
  [[nodiscard]] std::uint64_t GetPosition() const override { return m_bytes.size(); }
  [[nodiscard]] const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
  [[nodiscard]] std::vector<std::uint8_t> TakeBytes() { return std::move(m_bytes); }

private:
  std::vector<std::uint8_t> m_bytes;
};

} // namespace foliant
