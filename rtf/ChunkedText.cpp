/*
 * Appends fill the last chunk up to kChunkSize. Once a sink is set, a full chunk is handed over
 * and its buffer reused; otherwise a new chunk is started.
 */
#include "rtf/ChunkedText.h"

#include <algorithm>

namespace foliant {

void ChunkedText::append(std::string_view text) {
  // Counted before the discard check, so size() includes discarded and streamed bytes.
  m_size += text.size();
  if (m_discard)
    return;
  while (!text.empty()) {
    if (m_chunks.empty()) {
      m_chunks.emplace_back();
      m_chunks.back().reserve(kChunkSize);
    } else if (m_chunks.back().size() == kChunkSize) {
      if (m_sink) {
        m_sink(m_chunks.back());
        m_chunks.back().clear();
      } else {
        m_chunks.emplace_back();
        m_chunks.back().reserve(kChunkSize);
      }
    }
    std::string& last = m_chunks.back();
    // With 100 bytes free and 300 to add, 100 are copied here and the loop handles the remaining
    // 200.
    const std::size_t room = std::min(kChunkSize - last.size(), text.size());
    last.append(text.data(), room);
    text.remove_prefix(room);
  }
}

void ChunkedText::streamTo(Sink sink) {
  m_sink = std::move(sink);
  flush();
}

void ChunkedText::flush() {
  if (!m_sink)
    return;
  for (std::string& chunk : m_chunks)
    if (!chunk.empty())
      m_sink(chunk);
  // One chunk stays as the buffer for what follows.
  m_chunks.resize(std::min<std::size_t>(m_chunks.size(), 1));
  for (std::string& chunk : m_chunks)
    chunk.clear();
}

// After streamTo this holds only the part not yet handed to the sink, while m_size still counts
// everything.
std::string ChunkedText::str() const {
  std::string all;
  all.reserve(m_size);
  for (const std::string& chunk : m_chunks)
    all += chunk;
  return all;
}

} // namespace foliant
