#pragma once
// A long text kept as a list of fixed-size chunks.
//
// A document body grows by millions of small appends; one std::string would be copied on
// every growth step and briefly need twice its size. Chunks are filled once, never moved,
// and written out one after another. A text that need not be kept is streamed instead: each
// full chunk goes to a sink, and only the chunk being filled stays in memory.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace foliant {

class ChunkedText {
public:
  static constexpr std::size_t kChunkSize = 256 * 1024;

  using Sink = std::function<void(std::string_view)>;

  void append(std::string_view text);
  void append(char c) { append(std::string_view(&c, 1)); }

  // From now on full chunks go to `sink` and are not kept; flush() hands over the rest.
  void streamTo(Sink sink);
  void flush();
  // From now on appends only count their size.
  void discard() { m_discard = true; }
  [[nodiscard]] bool discarding() const { return m_discard; }

  // Bytes appended so far (kept, streamed or discarded).
  [[nodiscard]] std::size_t size() const { return m_size; }
  [[nodiscard]] bool empty() const { return m_size == 0; }
  [[nodiscard]] const std::vector<std::string>& chunks() const { return m_chunks; }

  // The whole text kept as one string (for callers that need it so; writing goes by chunks).
  [[nodiscard]] std::string str() const;

  // Calls sink(std::string_view) for each chunk in order.
  template <typename Sink> void forEachChunk(Sink&& sink) const {
    for (const std::string& chunk : m_chunks)
      sink(std::string_view(chunk));
  }

private:
  std::vector<std::string> m_chunks;
  std::size_t m_size = 0;
  Sink m_sink;
  bool m_discard = false;
};

} // namespace foliant
