#pragma once
// Writing files so that a reader never sees a half-written one.
//
// Every output of the program goes through here: the bytes go to an unnamed temporary file
// (O_TMPFILE) in the target's own folder, are flushed to disk, and only then get a name and
// replace the target by rename(2). A process killed before that leaves nothing behind; on
// any failure the temporary file is removed and an existing target stays as it was. A
// target that is a symbolic link is followed: the file it names is replaced, the link stays.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace foliant {

// A write that failed; what() names the path and the system's reason.
class FileWriteError : public std::runtime_error {
public:
  FileWriteError(const std::filesystem::path& path, const std::string& reason);
  [[nodiscard]] const std::filesystem::path& path() const { return m_path; }

private:
  std::filesystem::path m_path;
};

// Streams bytes into a temporary file beside `target`; commit() moves it into place.
// Destroying an uncommitted writer discards the temporary file and leaves `target` alone.
// A replaced file keeps its permission bits; a new one gets 0666 minus the umask.
class AtomicFileWriter {
public:
  explicit AtomicFileWriter(std::filesystem::path target);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  void write(const void* data, std::size_t size);
  void write(std::string_view bytes) { write(bytes.data(), bytes.size()); }
  // Bytes written so far (the offset of the next byte).
  [[nodiscard]] std::uint64_t position() const { return m_written; }

  // Flushes, syncs and renames over the target. Throws FileWriteError; afterwards the
  // writer is closed either way.
  void commit();
  // Drops the temporary file; the target is untouched. Safe to call more than once.
  void discard() noexcept;

  [[nodiscard]] const std::filesystem::path& target() const { return m_target; }
  // The file that is replaced: the target, or the file its links lead to.
  [[nodiscard]] const std::filesystem::path& writePath() const { return m_writePath; }

private:
  void flushBuffer();
  void writeAll(const char* bytes, std::size_t size);
  [[noreturn]] void fail(const std::string& what, int err);
  void nameUnnamedFile();

  std::filesystem::path m_target;
  std::filesystem::path m_writePath;
  std::filesystem::path m_tempPath; // empty while the temporary file has no name
  int m_fd = -1;
  std::string m_buffer;
  std::uint64_t m_written = 0;
};

// For a file the program keeps for itself under a fixed name (a preview in its private
// temporary folder): a link standing under that name is removed, so that the next save
// replaces it rather than writing through it. Anything else is left alone.
void removeLinkInPlaceOf(const std::filesystem::path& file) noexcept;

// Writes `bytes` as the whole new content of `target`.
void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes);

} // namespace foliant
