/*
 * Writes text blocks to a file as UTF-8, UTF-16LE or ASCII, on a background thread when one can be
 * started. write waits until the previous block is done, swaps the new block into m_pending, and
 * returns the spare string of an earlier block for reuse. run encodes and writes that block,
 * stores the first failure and wakes the caller. A failure surfaces on the next write or commit,
 * and commit waits for the last block before committing the file writer.
 */
#include "gridout/TTextFileSink.h"

#include "platform/base/ThreadStart.h"
#include "platform/base/Utf16.h"

namespace foliant {

TTextFileSink::TTextFileSink(const std::filesystem::path& file, TTextFileEncoding encoding)
    : m_writer(file), m_encoding(encoding) {
  // The preamble is written before the thread starts, so it precedes the first block.
  if (encoding == TTextFileEncoding::Utf8WithPreamble)
    m_writer.write("\xEF\xBB\xBF");
  else if (encoding == TTextFileEncoding::Utf16LEWithPreamble)
    m_writer.write("\xFF\xFE");
  // Without a thread of its own, each block is written as it comes.
  if (auto thread = tryStartThread([this] { run(); }))
    m_thread = std::move(*thread);
}

TTextFileSink::~TTextFileSink() {
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_changed.notify_all();
  if (m_thread.joinable())
    m_thread.join();
}

std::string TTextFileSink::write(std::string&& block) {
  if (!m_thread.joinable()) {
    encodeAndWrite(block);
    block.clear();
    // On the direct path, the caller's own buffer comes back empty for reuse.
    return std::move(block);
  }
  std::unique_lock lock(m_mutex);
  waitUntilIdle(lock);
  if (m_error)
    std::rethrow_exception(m_error);
  std::swap(m_pending, block);
  m_busy = true;
  std::string reuse = std::move(m_spare);
  lock.unlock();
  m_changed.notify_all();
  reuse.clear();
  return reuse;
}

void TTextFileSink::commit() {
  {
    std::unique_lock lock(m_mutex);
    waitUntilIdle(lock);
    if (m_error)
      std::rethrow_exception(m_error);
  }
  m_writer.commit();
}

void TTextFileSink::waitUntilIdle(std::unique_lock<std::mutex>& lock) {
  m_changed.wait(lock, [this] { return !m_busy; });
}

void TTextFileSink::run() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_changed.wait(lock, [this] { return m_busy || m_stop; });
    // Stop is honoured only when no block is pending, so the destructor lets a handed-over block
    // finish first.
    if (!m_busy)
      return;
    lock.unlock();
    std::exception_ptr error;
    try {
      encodeAndWrite(m_pending);
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    // Only the first error is kept.
    if (error && !m_error)
      m_error = error;
    m_spare = std::move(m_pending);
    m_pending = std::string();
    m_busy = false;
    m_changed.notify_all();
  }
}

void TTextFileSink::encodeAndWrite(const std::string& block) {
  std::string_view utf8 = block;
  switch (m_encoding) {
  case TTextFileEncoding::Utf8WithPreamble:
  case TTextFileEncoding::Utf8:
    m_writer.write(utf8);
    return;
  case TTextFileEncoding::Utf16LEWithPreamble:
    m_scratch.clear();
    appendUtf16LE(m_scratch, utf8);
    break;
  case TTextFileEncoding::Ascii:
    m_scratch.clear();
    while (!utf8.empty()) {
      const utf8::Step step = utf8::decode(utf8);
      // Each invalid sequence or code point above 0x7F becomes a single '?'; for example, the two
      // bytes of 'é' give one '?'.
      m_scratch.push_back(step.valid && step.codePoint < 0x80 ? static_cast<char>(step.codePoint) : '?');
      utf8.remove_prefix(step.length);
    }
    break;
  }
  m_writer.write(m_scratch);
}

} // namespace foliant
