#include "platform/os/AtomicFile.h"

#include "platform/base/MappedAllocator.h"
#include "platform/os/FileChecks.h"
#include "platform/os/MountInfo.h"
#include "platform/os/XdgFolders.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace foliant {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;

// The kernel follows at most this many links in one path name; a save does the same.
constexpr int kMaxLinks = 40;

// ".FoliantPro-XXXXXXXXXX.tmp": short whatever the target's name (any name the file system
// takes can be saved), and plainly the program's own, so a later save may remove it.
constexpr std::string_view kTemporaryPrefix = ".FoliantPro-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kTemporaryTagLength = 10;
constexpr std::string_view kTagCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Marks a named temporary file as this program's, so that a later save removes it only
// when its own save died: a file of the user's that looks like one is never touched.
constexpr const char* kTemporaryAttribute = "user.FoliantPro.temporary";

std::string systemReason(int err) { return std::strerror(err); }

std::filesystem::path folderOf(const std::filesystem::path& file) {
  std::filesystem::path folder = file.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

std::string temporaryName() {
  std::array<unsigned char, kTemporaryTagLength> random{};
  if (::getrandom(random.data(), random.size(), GRND_NONBLOCK) != static_cast<ssize_t>(random.size())) {
    // Without the kernel's random bytes a name from the clock, the process and a count:
    // a name that is taken is only tried again.
    static std::atomic<std::uint64_t> count{0};
    std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                         (static_cast<std::uint64_t>(::getpid()) << 32) ^ count.fetch_add(0x9E3779B97F4A7C15u);
    for (unsigned char& byte : random) {
      seed = seed * 6364136223846793005u + 1442695040888963407u;
      byte = static_cast<unsigned char>(seed >> 56);
    }
  }
  std::string name(kTemporaryPrefix);
  for (const unsigned char byte : random)
    name += kTagCharacters[byte % kTagCharacters.size()];
  name += kTemporarySuffix;
  return name;
}

bool isTemporaryName(std::string_view name) {
  if (name.size() != kTemporaryPrefix.size() + kTemporaryTagLength + kTemporarySuffix.size() ||
      !name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix))
    return false;
  const std::string_view tag = name.substr(kTemporaryPrefix.size(), kTemporaryTagLength);
  return tag.find_first_not_of(kTagCharacters) == std::string_view::npos;
}

// Where a file system keeps no extended attributes (FAT, exFAT) the temporary files are
// recorded in the program's state folder instead: a file of the same name each, holding the
// folder the temporary file is in (a name alone would let a copy of it in another folder
// pass for it; the records of older versions, empty, match no folder and are left alone).
// Empty when no private folder can be had (such temporary files are then never removed);
// made only when a record is written.
std::filesystem::path temporaryRecords(bool make) {
  const std::filesystem::path state = xdgStateHome();
  if (state.empty())
    return {};
  std::filesystem::path folder = state / "FoliantPro" / "temporaries";
  struct stat info {};
  const bool ours = ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
                    (info.st_mode & 077) == 0;
  return ours || (make && ensurePrivateFolder(folder)) ? folder : std::filesystem::path();
}

// What a record holds of `folder`: its path with the links resolved (as the same folder is
// named by the next save), and a line end.
std::string recordedFolder(const std::filesystem::path& folder) {
  std::string resolved;
  if (char* real = ::realpath(folder.c_str(), nullptr)) {
    resolved = real;
    std::free(real);
  } else {
    std::error_code error;
    resolved = std::filesystem::absolute(folder, error).lexically_normal().string();
  }
  return resolved + '\n';
}

bool recordTemporary(const std::filesystem::path& records, const std::string& folder, const std::string& name) {
  const int record =
      ::open((records / name).c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (record < 0)
    return false;
  const bool written = ::write(record, folder.data(), folder.size()) == static_cast<ssize_t>(folder.size());
  ::close(record);
  if (!written)
    ::unlink((records / name).c_str());
  return written;
}

bool isRecordedTemporary(const std::filesystem::path& records, const std::string& folder, const char* name) {
  if (records.empty())
    return false;
  const int record = ::open((records / name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (record < 0)
    return false;
  std::string held(folder.size() + 1, '\0');
  struct stat info {};
  const ssize_t got = ::fstat(record, &info) == 0 && S_ISREG(info.st_mode) ? ::read(record, held.data(), held.size()) : -1;
  ::close(record);
  return got == static_cast<ssize_t>(folder.size()) && held.compare(0, folder.size(), folder) == 0;
}

// The kernel's rule for protected links: in a sticky folder that everyone may write (/tmp),
// a link is followed only when it belongs to the user or to the folder's owner, so another
// user cannot redirect a save there.
void checkLinkMayBeFollowed(const std::filesystem::path& target, const std::filesystem::path& link,
                            const struct stat& linkInfo) {
  struct stat folder {};
  if (::stat(folderOf(link).c_str(), &folder) != 0)
    throw FileWriteError(target, systemReason(errno));
  const bool sharedFolder = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  if (sharedFolder && linkInfo.st_uid != ::geteuid() && linkInfo.st_uid != folder.st_uid)
    throw FileWriteError(target, "the link " + link.string() +
                                     " belongs to another user in a folder that everyone may write to; it is not followed");
}

// Where a save onto `target` writes: a link is followed to the file it names (a missing one
// is created), so the link stays and its target gets the new content, as shell redirection
// and editors do.
std::filesystem::path finalTarget(const std::filesystem::path& target) {
  std::filesystem::path path = target;
  for (int links = 0;; ++links) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
      return path;
    if (links == kMaxLinks)
      throw FileWriteError(target, systemReason(ELOOP));
    checkLinkMayBeFollowed(target, path, info);
    std::string linked(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), linked.data(), linked.size());
    if (n < 0 || static_cast<std::size_t>(n) >= linked.size())
      throw FileWriteError(target, n < 0 ? systemReason(errno) : "the link changed while it was read");
    linked.resize(static_cast<std::size_t>(n));
    const std::filesystem::path next(linked);
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
}

// What a save may replace at `file`: nothing yet (a new file), or a regular file that the
// user may write. The node's details, or nothing for a new file; throws for anything else.
std::optional<struct stat> replaceableFile(const std::filesystem::path& target, const std::filesystem::path& file) {
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0) {
    if (errno == ENOENT)
      return std::nullopt;
    throw FileWriteError(target, systemReason(errno));
  }
  if (!S_ISREG(info.st_mode))
    throw FileWriteError(target, NotRegularFileReason(info.st_mode));
  // The attributes that forbid a replacement to anyone, root included: the kernel's own
  // refusal ("Operation not permitted") would not say why.
  struct statx attributes {};
  if (::statx(AT_FDCWD, file.c_str(), AT_SYMLINK_NOFOLLOW, 0, &attributes) == 0) {
    if ((attributes.stx_attributes_mask & attributes.stx_attributes & STATX_ATTR_IMMUTABLE) != 0)
      throw FileWriteError(target, "the file is immutable (its attribute \"i\" is set)");
    if ((attributes.stx_attributes_mask & attributes.stx_attributes & STATX_ATTR_APPEND) != 0)
      throw FileWriteError(target, "the file is append-only (its attribute \"a\" is set)");
  }
  // rename(2) would ignore the file's own protection; root included, as the file's
  // read-only mode says what its owner wants.
  if ((info.st_mode & 0222) == 0)
    throw FileWriteError(target, "the file is read-only");
  if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
    const int err = errno;
    if (err == EACCES || err == EPERM)
      throw FileWriteError(target, "the file is read-only for this user");
    if (err == EROFS)
      throw FileWriteError(target, "the file is on a read-only volume");
    if (err != ENOENT)
      throw FileWriteError(target, systemReason(err));
  }
  return info;
}

// Takes the file's lock that tells a later save's clean-up that this temporary file is in
// use. False when a clean-up holds it (it is removing the file). A file system without
// locks (ENOLCK, EOPNOTSUPP) makes no lock and keeps the file: clean-ups skip what they
// cannot lock.
bool holdTemporary(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
    return true;
  return errno != EWOULDBLOCK;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes the temporary files of earlier saves in `folder` that died before their commit
// (killed, or the machine went down): a live save holds the lock of its file. Only the
// user's own regular files of that name that are marked as ours are touched.
void removeStaleTemporaries(const std::filesystem::path& folder) noexcept {
  std::optional<std::filesystem::path> records;
  std::string recordedAs;
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0)
    return;
  const int listFd = ::dup(folderFd);
  DIR* list = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
  if (list == nullptr) {
    if (listFd >= 0)
      ::close(listFd);
    ::close(folderFd);
    return;
  }
  while (const dirent* entry = ::readdir(list)) {
    if (!isTemporaryName(entry->d_name) || (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN))
      continue;
    const int fd = ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
      continue;
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        sameFile(opened, named)) {
      if (::fgetxattr(fd, kTemporaryAttribute, nullptr, 0) >= 0) {
        ::unlinkat(folderFd, entry->d_name, 0);
      } else {
        if (!records) {
          records = temporaryRecords(false);
          recordedAs = recordedFolder(folder);
        }
        if (isRecordedTemporary(*records, recordedAs, entry->d_name) && ::unlinkat(folderFd, entry->d_name, 0) == 0)
          ::unlink((*records / entry->d_name).c_str());
      }
    }
    ::close(fd);
  }
  ::closedir(list);
  ::close(folderFd);
}

// The replaced file's extended attributes (ACLs are kept as such) onto the new file, where
// the file system has them and the user may set them. File capabilities are not carried:
// the kernel drops them whenever a file's content changes.
void copyExtendedAttributes(const std::filesystem::path& from, int toFd) noexcept {
  const ssize_t listSize = ::llistxattr(from.c_str(), nullptr, 0);
  if (listSize <= 0)
    return;
  std::vector<char> names(static_cast<std::size_t>(listSize));
  const ssize_t got = ::llistxattr(from.c_str(), names.data(), names.size());
  if (got <= 0)
    return;
  std::vector<char> value;
  for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
    const char* name = names.data() + at;
    at += std::strlen(name) + 1;
    if (std::string_view(name) == "security.capability" || std::string_view(name) == kTemporaryAttribute)
      continue;
    const ssize_t size = ::lgetxattr(from.c_str(), name, nullptr, 0);
    if (size < 0)
      continue;
    value.resize(static_cast<std::size_t>(size));
    const ssize_t read = ::lgetxattr(from.c_str(), name, value.data(), value.size());
    if (read >= 0)
      (void)::fsetxattr(toFd, name, value.data(), static_cast<std::size_t>(read), 0);
  }
}

// The new file takes the replaced file's owner, group, mode and extended attributes. Each is
// kept where the file system and the user's rights allow; none of them fails the save (FAT
// keeps no owners or modes, and only root may give a file to another user).
void takeOverFrom(const std::filesystem::path& replaced, const struct stat& info, int fd) noexcept {
  if (::fchown(fd, info.st_uid, info.st_gid) != 0)
    (void)::fchown(fd, static_cast<uid_t>(-1), info.st_gid); // a member of the group keeps at least that
  (void)::fchmod(fd, info.st_mode & 07777);
  copyExtendedAttributes(replaced, fd);
}

} // namespace

FileWriteError::FileWriteError(const std::filesystem::path& path, const std::string& reason)
    : std::runtime_error("Unable to write \"" + path.string() + "\": " + reason), m_path(path) {}

// The temporary file and every call of the file system a save makes: shared between the
// writer and its call thread, so that a call the writer gave up on still finds it (and the
// clean-up queued behind it) when it returns.
class AtomicFileWriter::TemporaryFile {
public:
  TemporaryFile(std::filesystem::path target, std::filesystem::path writePath)
      : m_target(std::move(target)), m_writePath(std::move(writePath)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() { discard(); }

  void open(bool replacing);
  void writeAll(const char* bytes, std::size_t size);
  // Up to the content's being on disk, with the replaced file's owner, mode and attributes.
  void syncContent();
  // Puts the content in place of the target and closes the file.
  void replaceTarget();
  // After the replacement: makes it durable and removes what dead saves left in the folder.
  void settleFolder() noexcept;
  void discard() noexcept;

  [[nodiscard]] int descriptor() const { return m_fd; }
  [[nodiscard]] const std::filesystem::path& writePath() const { return m_writePath; }

private:
  [[noreturn]] void fail(const std::string& what, int err);
  void nameUnnamedFile();
  void markByAttribute() noexcept;
  void unmarkTemporary() noexcept;

  // How a named temporary file is marked as the program's own.
  enum class TemporaryMark { None, Attribute, Record };

  const std::filesystem::path m_target;
  const std::filesystem::path m_writePath;
  std::filesystem::path m_tempPath; // empty while the temporary file has no name (O_TMPFILE)
  TemporaryMark m_mark = TemporaryMark::None;
  std::filesystem::path m_records; // where m_tempPath is recorded (TemporaryMark::Record)
  int m_fd = -1;
};

// A new file is made with the mode the kernel gives (0666 less the umask, or the folder's
// default ACL), so the umask is never read or changed; a file that replaces another starts
// private and takes the other's mode at the commit.
void AtomicFileWriter::TemporaryFile::open(bool replacing) {
  const mode_t mode = replacing ? 0600 : 0666;
  const std::filesystem::path folder = folderOf(m_writePath);
  m_fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (m_fd >= 0)
    return;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
    throw FileWriteError(m_target, systemReason(errno));
  const std::filesystem::path records = temporaryRecords(true);
  const std::string recordedAs = records.empty() ? std::string() : recordedFolder(folder);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary = temporaryName();
    const std::filesystem::path name = folder / temporary;
    // Recorded before it is made: should the create never return (a share that stopped
    // answering) and the program end meanwhile, a file it left is known as the program's.
    const bool recorded = !records.empty() && recordTemporary(records, recordedAs, temporary);
    const int fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, mode);
    const int openError = errno;
    if (fd < 0 && recorded)
      ::unlink((records / temporary).c_str());
    if (fd < 0) {
      if (openError == EEXIST)
        continue;
      throw FileWriteError(m_target, systemReason(openError));
    }
    m_tempPath = name;
    if (recorded) {
      m_mark = TemporaryMark::Record;
      m_records = records;
    }
    // A clean-up of another save may have opened the file before it was locked.
    struct stat opened {};
    struct stat named {};
    if (holdTemporary(fd) && ::fstat(fd, &opened) == 0 && ::lstat(name.c_str(), &named) == 0 &&
        sameFile(opened, named)) {
      m_fd = fd;
      markByAttribute();
      return;
    }
    ::close(fd);
    unmarkTemporary();
    m_tempPath.clear();
  }
  throw FileWriteError(m_target, "no free name for a temporary file in " + folder.string());
}

void AtomicFileWriter::TemporaryFile::writeAll(const char* p, std::size_t left) {
  while (left > 0) {
    const ssize_t n = ::write(m_fd, p, left);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      fail("write", errno);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

void AtomicFileWriter::TemporaryFile::fail(const std::string& what, int err) {
  discard();
  throw FileWriteError(m_target, what + ": " + systemReason(err));
}

void AtomicFileWriter::TemporaryFile::syncContent() {
  // Asked again: what the target is may have changed while the content was written.
  std::optional<struct stat> replaced;
  try {
    replaced = replaceableFile(m_target, m_writePath);
  } catch (const FileWriteError&) {
    discard();
    throw;
  }
  if (replaced)
    takeOverFrom(m_writePath, *replaced, m_fd);
  if (::fsync(m_fd) != 0)
    fail("sync", errno);
}

void AtomicFileWriter::TemporaryFile::replaceTarget() {
  if (m_tempPath.empty())
    nameUnnamedFile();
  // Renamed while still open, so the lock keeps another save's clean-up away until then.
  if (::rename(m_tempPath.c_str(), m_writePath.c_str()) != 0)
    fail("rename", errno);
  unmarkTemporary();
  ::close(m_fd); // the content is on disk: fsync(2) said so
  m_fd = -1;
  m_tempPath.clear();
}

void AtomicFileWriter::TemporaryFile::settleFolder() noexcept {
  const std::filesystem::path folder = folderOf(m_writePath);
  // Make the rename itself durable.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  removeStaleTemporaries(folder);
}

// linkat(2) cannot replace a file: the unnamed file gets a free name beside the target and
// the rename replaces the target. The name lives only between these two calls; the lock
// taken first keeps a clean-up of another save from taking it for a dead one's.
void AtomicFileWriter::TemporaryFile::nameUnnamedFile() {
  (void)holdTemporary(m_fd);
  markByAttribute();
  // Without the attribute, a record made before the name: a rename that never returns
  // leaves a file known as the program's.
  const std::filesystem::path folder = folderOf(m_writePath);
  const std::filesystem::path records =
      m_mark == TemporaryMark::Attribute ? std::filesystem::path() : temporaryRecords(true);
  const std::string recordedAs = records.empty() ? std::string() : recordedFolder(folder);
  const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
  for (int attempt = 0;; ++attempt) {
    const std::string temporary = temporaryName();
    const bool recorded = !records.empty() && recordTemporary(records, recordedAs, temporary);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, (folder / temporary).c_str(), AT_SYMLINK_FOLLOW) == 0) {
      m_tempPath = folder / temporary;
      if (recorded) {
        m_mark = TemporaryMark::Record;
        m_records = records;
      }
      return;
    }
    const int err = errno;
    if (recorded)
      ::unlink((records / temporary).c_str());
    if (err != EEXIST || attempt == 100)
      fail("link", err);
  }
}

// The attribute goes with the file wherever it is seen from; where it is kept, the record
// made for the moment of the create is not needed.
void AtomicFileWriter::TemporaryFile::markByAttribute() noexcept {
  if (::fsetxattr(m_fd, kTemporaryAttribute, "", 0, 0) != 0)
    return;
  if (m_mark == TemporaryMark::Record)
    ::unlink((m_records / m_tempPath.filename()).c_str());
  m_mark = TemporaryMark::Attribute;
}

// Once the file is gone or committed; the committed file keeps no mark.
void AtomicFileWriter::TemporaryFile::unmarkTemporary() noexcept {
  if (m_mark == TemporaryMark::Attribute && m_fd >= 0)
    (void)::fremovexattr(m_fd, kTemporaryAttribute);
  else if (m_mark == TemporaryMark::Record)
    ::unlink((m_records / m_tempPath.filename()).c_str());
  m_mark = TemporaryMark::None;
}

void AtomicFileWriter::TemporaryFile::discard() noexcept {
  if (!m_tempPath.empty()) {
    ::unlink(m_tempPath.c_str());
    unmarkTemporary();
    m_tempPath.clear();
  }
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
}

// Blocks handed to the call thread at a time: few hand-overs, the file's cache does the rest.
constexpr std::size_t kHandOverSize = std::size_t{1} << 20;

// Bytes handed to the call thread, written from where they are: a mapping of their own, so
// that a call given up holds none of them in memory once their pages are dropped (the write
// it hangs in then reads zeros, into a temporary file that is discarded).
class AtomicFileWriter::HandOverBlock {
public:
  HandOverBlock() : m_data(static_cast<char*>(MapLargeBuffer(kHandOverSize))) {}
  ~HandOverBlock() { UnmapLargeBuffer(m_data, kHandOverSize); }
  HandOverBlock(const HandOverBlock&) = delete;
  HandOverBlock& operator=(const HandOverBlock&) = delete;

  // Takes what fits of `size` bytes; how many it took.
  std::size_t append(const char* bytes, std::size_t size) {
    const std::size_t taken = std::min(size, kHandOverSize - m_size);
    std::memcpy(m_data + m_size, bytes, taken);
    m_size += taken;
    return taken;
  }
  [[nodiscard]] bool full() const { return m_size == kHandOverSize; }
  [[nodiscard]] const char* data() const { return m_data; }
  [[nodiscard]] std::size_t size() const { return m_size; }
  void clear() { m_size = 0; }
  void dropPages() noexcept { ::madvise(m_data, kHandOverSize, MADV_DONTNEED); }

private:
  char* m_data;
  std::size_t m_size = 0;
};

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target)
    : m_target(std::move(target)),
      m_calls(ScopedFileCallStop::current(),
              ScopedFileCallStop::current() != nullptr ? diskHolding(folderOf(m_target)) : std::string()) {
  if (m_target.filename().empty())
    throw FileWriteError(m_target, "no file name");
  // The call owns where it hands the file over: given up, it drops the file (which removes
  // itself) when the create returns.
  auto opened = std::make_shared<std::shared_ptr<TemporaryFile>>();
  try {
    m_calls.run([opened, target = m_target] {
      std::filesystem::path writePath = finalTarget(target);
      const bool replacing = replaceableFile(target, writePath).has_value();
      auto file = std::make_shared<TemporaryFile>(target, std::move(writePath));
      file->open(replacing);
      *opened = std::move(file);
    });
  } catch (const FileCallsRefused& refused) {
    throw FileWriteError(m_target, refused.what());
  }
  m_file = std::move(*opened);
  m_writePath = m_file->writePath();
  if (!m_calls.separate())
    m_buffer.reserve(kBufferSize);
}

AtomicFileWriter::~AtomicFileWriter() { discard(); }

const AtomicFileWriter::TemporaryFile& AtomicFileWriter::openFile() const {
  if (m_file == nullptr || m_file->descriptor() < 0)
    throw FileWriteError(m_target, "the file is already closed");
  return *m_file;
}

void AtomicFileWriter::write(const void* data, std::size_t size) {
  (void)openFile();
  const char* bytes = static_cast<const char*>(data);
  if (m_calls.separate()) {
    handOver(bytes, size);
  } else if (size >= kBufferSize) {
    flushBuffer();
    m_file->writeAll(bytes, size); // large blocks go straight to the file, without a copy
  } else {
    if (m_buffer.size() + size > kBufferSize)
      flushBuffer();
    m_buffer.append(bytes, size);
  }
  m_written += size;
}

void AtomicFileWriter::handOver(const char* bytes, std::size_t size) {
  while (size > 0) {
    if (m_block == nullptr)
      m_block = std::make_shared<HandOverBlock>();
    const std::size_t taken = m_block->append(bytes, size);
    bytes += taken;
    size -= taken;
    if (m_block->full())
      flushBuffer();
  }
}

void AtomicFileWriter::flushBuffer() {
  if (!m_calls.separate()) {
    if (!m_buffer.empty())
      m_file->writeAll(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    return;
  }
  if (m_block == nullptr || m_block->size() == 0)
    return;
  try {
    m_calls.run([file = m_file, block = m_block] { file->writeAll(block->data(), block->size()); });
  } catch (const FileCallsStopped&) {
    // The call may hang on in the write: its bytes leave memory now, the mapping once it returns.
    m_block->dropPages();
    m_block.reset();
    throw;
  }
  // The call, done, holds the block no more.
  m_block->clear();
}

void AtomicFileWriter::commit() {
  (void)openFile();
  try {
    flushBuffer();
    m_calls.run([file = m_file] { file->syncContent(); });
    m_calls.run([file = m_file] { file->replaceTarget(); });
  } catch (...) {
    discard();
    throw;
  }
  // The file is in place: a stop from here on leaves only the folder's tidying behind.
  std::shared_ptr<TemporaryFile> file = std::move(m_file);
  m_buffer.clear();
  m_block.reset();
  m_calls.finish([file] { file->settleFolder(); });
}

void AtomicFileWriter::discard() noexcept {
  m_buffer.clear();
  m_block.reset();
  if (m_file == nullptr)
    return;
  // After a call was given up, the clean-up waits behind it on the call thread.
  m_calls.finish([file = std::move(m_file)] { file->discard(); });
}

void removeLinkInPlaceOf(const std::filesystem::path& file) noexcept {
  struct stat info {};
  if (::lstat(file.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
    ::unlink(file.c_str());
}

void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
  AtomicFileWriter writer(target);
  writer.write(bytes);
  writer.commit();
}

} // namespace foliant
