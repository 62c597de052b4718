#pragma once
// A long text kept as a list of fixed-size chunks.
//
// A document body grows by millions of small appends; one std::string would be copied on
// every growth step and briefly need twice its size. Chunks are filled once, never moved,
// and written out one after another.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace foliant {

class ChunkedText {
public:
  static constexpr std::size_t kChunkSize = 256 * 1024;

  void append(std::string_view text);
  void append(char c) { append(std::string_view(&c, 1)); }

  [[nodiscard]] std::size_t size() const { return m_size; }
  [[nodiscard]] bool empty() const { return m_size == 0; }
  [[nodiscard]] const std::vector<std::string>& chunks() const { return m_chunks; }

  // The whole text as one string (for callers that need it so; writing goes by chunks).
  [[nodiscard]] std::string str() const;

  // Calls sink(std::string_view) for each chunk in order.
  template <typename Sink> void forEachChunk(Sink&& sink) const {
    for (const std::string& chunk : m_chunks)
      sink(std::string_view(chunk));
  }

private:
  std::vector<std::string> m_chunks;
  std::size_t m_size = 0;
};

} // namespace foliant
