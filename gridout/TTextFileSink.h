#pragma once
// The file end of the text writers: well-formed UTF-8 in, the file's encoding out, through
// an atomic file writer (nothing replaces the target until commit()).
//
// Blocks are converted and written on a thread of the sink's own while the writer builds
// the next block, so a big export does not wait for the disk between blocks. At most one
// block is in flight; an error of that thread is raised by the next write() or commit().

#include "platform/os/AtomicFile.h"

#include <condition_variable>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace foliant {

enum class TTextFileEncoding : unsigned char {
  Utf8WithPreamble,    // EF BB BF, then UTF-8
  Utf16LEWithPreamble, // FF FE, then UTF-16 little-endian
  Utf8,                // UTF-8 without preamble (the system code page of Linux)
  Ascii,               // every character outside ASCII as "?"
};

class TTextFileSink {
public:
  TTextFileSink(const std::filesystem::path& file, TTextFileEncoding encoding);
  // An uncommitted sink leaves the target as it was.
  ~TTextFileSink();
  TTextFileSink(const TTextFileSink&) = delete;
  TTextFileSink& operator=(const TTextFileSink&) = delete;

  // Takes a block of well-formed UTF-8 (whole characters) and hands back an empty buffer
  // to build the next block in.
  std::string write(std::string&& block);
  // Writes what is left and moves the finished file into place; throws FileWriteError
  // naming the path.
  void commit();

  [[nodiscard]] const std::filesystem::path& target() const { return m_writer.target(); }

private:
  void run();
  void encodeAndWrite(const std::string& block);
  void waitUntilIdle(std::unique_lock<std::mutex>& lock);

  AtomicFileWriter m_writer;
  TTextFileEncoding m_encoding;
  std::string m_scratch; // encoded bytes (worker thread only)

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::string m_pending;  // block waiting for or being written
  std::string m_spare;    // a written block's buffer, for reuse
  bool m_busy = false;    // m_pending holds a block
  bool m_stop = false;
  std::exception_ptr m_error;
  std::thread m_thread;   // last: starts once everything above exists; none when refused
};

} // namespace foliant
