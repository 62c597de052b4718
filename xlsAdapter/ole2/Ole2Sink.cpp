/*
 * Implements the chunked output buffer. Append fills fixed-size chunks in order and allocates one
 * only when the write position reaches a boundary past the last chunk. Overwrite patches bytes
 * already appended. The two sinks flatten the chunks on Commit, into one vector or through the
 * atomic file writer.
 */
#include "xlsAdapter/ole2/Ole2Sink.h"

#include "platform/os/AtomicFile.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace foliant {

void TOle2Sink::Append(const void* data, std::size_t count) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (count > 0) {
    const std::size_t inChunk = static_cast<std::size_t>(m_size % kChunkSize);
    if (inChunk == 0 && m_size / kChunkSize == m_chunks.size()) {
      m_chunks.push_back(std::make_unique<std::uint8_t[]>(kChunkSize));
    }
    const std::size_t n = std::min(count, kChunkSize - inChunk);
    // A null pointer writes zeros, which is how AppendZeros works.
    if (bytes != nullptr) {
      std::memcpy(m_chunks[m_size / kChunkSize].get() + inChunk, bytes, n);
      bytes += n;
    } else {
      std::memset(m_chunks[m_size / kChunkSize].get() + inChunk, 0, n);
    }
    m_size += n;
    count -= n;
  }
}

void TOle2Sink::AppendZeros(std::size_t count) { Append(nullptr, count); }

void TOle2Sink::Overwrite(std::uint64_t offset, const void* data, std::size_t count) {
  // Only appended bytes can be patched, so no chunk is ever allocated here; with 1000 bytes
  // written, offset 990 and count 20 throws.
  if (offset > m_size || count > m_size - offset) {
    throw std::logic_error("compound file back-patch outside the written bytes");
  }
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (count > 0) {
    const std::size_t inChunk = static_cast<std::size_t>(offset % kChunkSize);
    const std::size_t n = std::min(count, kChunkSize - inChunk);
    std::memcpy(m_chunks[offset / kChunkSize].get() + inChunk, bytes, n);
    bytes += n;
    offset += n;
    count -= n;
  }
}

void TOle2MemorySink::Commit() {
  m_result.clear();
  m_result.reserve(static_cast<std::size_t>(m_size));
  ForEachChunk([this](const std::uint8_t* data, std::size_t count) { m_result.insert(m_result.end(), data, data + count); });
  // The chunks are freed once copied, so the bytes are not held twice; TakeBytes then moves the
  // result out.
  m_chunks.clear();
  m_committed = true;
}

std::vector<std::uint8_t> TOle2MemorySink::TakeBytes() { return std::move(m_result); }

void TOle2FileSink::Commit() {
  AtomicFileWriter writer(m_target);
  ForEachChunk([&writer](const std::uint8_t* data, std::size_t count) { writer.write(data, count); });
  writer.commit();
}

} // namespace foliant
