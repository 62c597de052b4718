#pragma once
// Writing files so that a reader never sees a half-written one, and a save never harms what
// it replaces.
//
// Every output of the program goes through here: the bytes go to a temporary file in the
// target's own folder, are flushed to disk, and only then replace the target by rename(2).
// Where the file system has O_TMPFILE the temporary file has no name until the commit, so a
// process killed before it leaves nothing behind; elsewhere (FAT, exFAT, some network file
// systems) it is named ".FoliantPro-XXXXXXXXXX.tmp" and marked as the program's (an
// extended attribute, else a record in $XDG_STATE_HOME/FoliantPro/temporaries naming its
// folder), and the next save in that folder removes such files whose save died; a file of
// the user's that only looks like one stays. On any failure the temporary file is removed
// and an existing target stays as it was.
//
// A save creates a new file or replaces a regular file the user may write, nothing else: a
// FIFO, a device, a folder or a read-only file is refused with a message naming why. A
// target that is a symbolic link is followed as the kernel would (at most 40 links; in a
// sticky folder writable by everyone only links of the user or of the folder's owner): the
// file it names is replaced, the link stays. A replaced file keeps its owner, group, mode
// and extended attributes (ACLs among them) where the file system has them and the user may
// set them; a file system without modes or owners does not fail the save.

#include "platform/os/FileCallThread.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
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
// A new file gets 0666 less the umask (or the folder's default ACL), as the kernel gives it.
// A writer made under a stop (ScopedFileCallStop) stops waiting for a call of the file
// system that does not return once the stop is asked for, and throws FileCallsStopped: the
// target stays as it was, and the temporary file, marked as the program's, is removed when
// the call returns, else by a later save in that folder.
class AtomicFileWriter {
public:
  // Throws FileWriteError when `target` may not be saved (see above) or the folder takes no
  // temporary file.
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
  class TemporaryFile;
  class HandOverBlock;

  // Under a stop: fills blocks that go to the call thread whole.
  void handOver(const char* bytes, std::size_t size);
  void flushBuffer();
  [[nodiscard]] const TemporaryFile& openFile() const;

  std::filesystem::path m_target;
  std::filesystem::path m_writePath;
  FileCallThread m_calls;
  // The file and its calls, shared with a call left behind; null once committed or dropped.
  std::shared_ptr<TemporaryFile> m_file;
  std::string m_buffer; // made in place: bytes not yet written
  std::shared_ptr<HandOverBlock> m_block; // under a stop: bytes not yet handed over
  std::uint64_t m_written = 0;
};

// For a file the program keeps for itself under a fixed name (a preview in its private
// temporary folder): a link standing under that name is removed, so that the next save
// replaces it rather than writing through it. Anything else is left alone.
void removeLinkInPlaceOf(const std::filesystem::path& file) noexcept;

// Writes `bytes` as the whole new content of `target`.
void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes);

} // namespace foliant
