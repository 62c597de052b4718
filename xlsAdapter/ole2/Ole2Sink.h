#pragma once
// Output of the copy-on-write writer. The container is laid out front to back with three
// back-patches (header, header DIFAT, the replaced directory entry), so the sinks keep the
// bytes in memory chunks and deliver them only on Commit(): an unfinished write leaves
// nothing behind.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace foliant {

class TOle2Sink {
public:
  virtual ~TOle2Sink() = default;
  void Append(const void* data, std::size_t count);
  void AppendZeros(std::size_t count);
  // Replaces bytes already appended.
  void Overwrite(std::uint64_t offset, const void* data, std::size_t count);
  [[nodiscard]] std::uint64_t Size() const { return m_size; }
  // Delivers the finished container; a sink is committed at most once.
  virtual void Commit() = 0;

protected:
  // Chunks of fixed size: appending never moves written bytes, so growth costs no copies.
  static constexpr std::size_t kChunkSize = std::size_t{1} << 20;
  std::vector<std::unique_ptr<std::uint8_t[]>> m_chunks;
  std::uint64_t m_size = 0;

  template <typename Visit>
  void ForEachChunk(Visit visit) const {
    std::uint64_t left = m_size;
    for (const auto& chunk : m_chunks) {
      const std::size_t count = left < kChunkSize ? static_cast<std::size_t>(left) : kChunkSize;
      visit(chunk.get(), count);
      left -= count;
    }
  }
};

// Hands the finished container back as one byte array.
class TOle2MemorySink final : public TOle2Sink {
public:
  void Commit() override;
  [[nodiscard]] bool Committed() const { return m_committed; }
  // The committed bytes (empty before Commit).
  [[nodiscard]] std::vector<std::uint8_t> TakeBytes();

private:
  bool m_committed = false;
  std::vector<std::uint8_t> m_result;
};

// Writes the finished container to a file through the atomic file writer: the target is
// replaced only when every byte is on disk, and left untouched when no Commit happens.
class TOle2FileSink final : public TOle2Sink {
public:
  explicit TOle2FileSink(std::filesystem::path target) : m_target(std::move(target)) {}
  void Commit() override;

private:
  std::filesystem::path m_target;
};

} // namespace foliant
