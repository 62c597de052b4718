#include "rtf/ChunkedText.h"

#include <algorithm>

namespace foliant {

void ChunkedText::append(std::string_view text) {
  m_size += text.size();
  while (!text.empty()) {
    if (m_chunks.empty() || m_chunks.back().size() == kChunkSize) {
      m_chunks.emplace_back();
      m_chunks.back().reserve(kChunkSize);
    }
    std::string& last = m_chunks.back();
    const std::size_t room = std::min(kChunkSize - last.size(), text.size());
    last.append(text.data(), room);
    text.remove_prefix(room);
  }
}

std::string ChunkedText::str() const {
  std::string all;
  all.reserve(m_size);
  for (const std::string& chunk : m_chunks)
    all += chunk;
  return all;
}

} // namespace foliant
