#pragma once
// Random-access input a compound file is read from: bytes in memory or a file on disk.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace foliant {

class TOle2Source {
public:
  virtual ~TOle2Source() = default;
  [[nodiscard]] virtual std::uint64_t Size() const = 0;
  // Reads exactly Count bytes at Offset, or raises "The file "%s" is invalid".
  virtual void ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const = 0;
};

// Bytes in memory; the source keeps its own copy or refers to bytes the caller keeps alive.
class TOle2MemorySource final : public TOle2Source {
public:
  explicit TOle2MemorySource(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
  explicit TOle2MemorySource(std::vector<std::uint8_t> owned) : m_owned(std::move(owned)), m_bytes(m_owned) {}
  TOle2MemorySource(const TOle2MemorySource&) = delete;
  TOle2MemorySource& operator=(const TOle2MemorySource&) = delete;

  [[nodiscard]] std::uint64_t Size() const override { return m_bytes.size(); }
  void ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const override;

private:
  std::vector<std::uint8_t> m_owned;
  std::span<const std::uint8_t> m_bytes;
};

// A file opened read-only; raises "Can't find the file "%s"" when it cannot be opened.
class TOle2FileSource final : public TOle2Source {
public:
  explicit TOle2FileSource(const std::filesystem::path& path);
  ~TOle2FileSource() override;
  TOle2FileSource(const TOle2FileSource&) = delete;
  TOle2FileSource& operator=(const TOle2FileSource&) = delete;

  [[nodiscard]] std::uint64_t Size() const override { return m_size; }
  void ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const override;

private:
  int m_fd = -1;
  std::uint64_t m_size = 0;
};

} // namespace foliant
