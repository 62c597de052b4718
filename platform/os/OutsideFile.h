#pragma once
// Opening a file the program did not write (settings, trash entries, bookmark lists, the
// mount table, documents whose properties are listed, workbooks).
//
// Such a path may name anything: a FIFO whose open(2) blocks until a writer comes, a folder,
// a device such as /dev/zero that never ends. Only regular files are opened, without
// blocking, and whole-file reads stop at a size the caller states.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace foliant {

// A file that could not be opened or read; what() names the path and the reason.
class OutsideFileError : public std::runtime_error {
public:
  // `systemError` is the errno value, 0 when the file was refused for its kind or size.
  OutsideFileError(const std::filesystem::path& path, const std::string& reason, int systemError);
  [[nodiscard]] const std::filesystem::path& path() const { return m_path; }
  [[nodiscard]] const std::string& reason() const { return m_reason; }
  [[nodiscard]] int systemError() const { return m_systemError; }
  // True when the path names nothing (ENOENT, ENOTDIR).
  [[nodiscard]] bool isMissing() const;

private:
  std::filesystem::path m_path;
  std::string m_reason;
  int m_systemError;
};

// An open regular file, read-only. Links are followed; what they lead to must be a regular
// file as well.
class OutsideFile {
public:
  // Throws OutsideFileError for a missing or unreadable path and for anything but a regular
  // file (FIFO, socket, device, folder); never blocks on what the path names.
  static OutsideFile open(const std::filesystem::path& path);

  OutsideFile(OutsideFile&& other) noexcept;
  OutsideFile& operator=(OutsideFile&& other) noexcept;
  OutsideFile(const OutsideFile&) = delete;
  OutsideFile& operator=(const OutsideFile&) = delete;
  ~OutsideFile();

  [[nodiscard]] int fd() const { return m_fd; }
  [[nodiscard]] const std::filesystem::path& path() const { return m_path; }
  // The size when opened (0 for files of /proc, whose size shows only when read).
  [[nodiscard]] std::uint64_t size() const { return m_size; }
  // A name of this very file ("/proc/self/fd/N") for libraries that only open paths: what
  // the path names now may have been replaced since it was checked, this may not.
  [[nodiscard]] std::string openedPath() const;

  // Hands the descriptor over to the caller, who closes it.
  [[nodiscard]] int release() noexcept;

  // The whole file from its start. A file larger than `maxBytes`, now or while it is read,
  // throws OutsideFileError without reading past the limit.
  [[nodiscard]] std::string readAll(std::uint64_t maxBytes) const;

private:
  OutsideFile(std::filesystem::path path, int fd, std::uint64_t size);
  void close() noexcept;

  std::filesystem::path m_path;
  int m_fd = -1;
  std::uint64_t m_size = 0;
};

// The whole of the regular file `path`, at most `maxBytes` bytes; throws OutsideFileError.
[[nodiscard]] std::string readOutsideFile(const std::filesystem::path& path, std::uint64_t maxBytes);

} // namespace foliant
