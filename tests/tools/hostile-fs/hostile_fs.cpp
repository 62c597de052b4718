// hostile_fs: a file system that misbehaves as hung network shares, downloads in progress and
// lying drivers do, for the tests. Root only (it mounts).
//
//   hostile_fs [--lookup-seconds N] [--ignore-interrupts] [--linger N] [--answering] [--dies-after N] SOURCE MOUNTPOINT -- COMMAND [ARG...]
//
// Mirrors the folder SOURCE, writable, at MOUNTPOINT in a mount namespace of its own (nothing
// outside sees the mount), runs COMMAND in that namespace and exits with its exit status
// (128 + the signal when it was killed). Killing hostile_fs kills COMMAND too. Whatever is
// blocked is released when hostile_fs ends; each blocked operation also ends (EINTR) when its
// caller is interrupted, as on an interruptible network mount, unless --ignore-interrupts
// (a hard mount: a caller stuck in it stays stuck until hostile_fs ends). With --linger N the
// file system stays N seconds after COMMAND ended, so that what COMMAND left behind can be seen.
//
// What an entry does is decided by the start of its name; the rest (an extension) is free:
//   block*        reads never return
//   crawl*        each read returns one byte, a second after it was asked for
//   endless*      reports size 0; reads return SOURCE's bytes over and over, never an end
//   grow*         reports SOURCE's size plus 1 MiB for every read so far (zeros past SOURCE's
//                 bytes): a reader never reaches its end
//   huge*         reports a size of 2^62 bytes; SOURCE's bytes, then zeros
//   hang-readdir* (a folder) reading it never returns
//   hang-lookup*  (a folder) every lookup (stat) of a name inside never returns
//   slow-lookup*  (a folder) every question about a name inside takes --lookup-seconds
//                 (default 2); a stat asks twice (the lookup, then the attributes)
//   self-child*   (a folder) holds, beside SOURCE's entries, itself under its own name: the
//                 same folder (device and inode) at every level, without end
//   dies-on-open* (a folder) answers until a file inside is opened; from then on every call
//                 about it or inside it never returns (a share that died after the listing)
//   same-inode*   every one reports the same inode number, as some network file systems do
//   hang-write*   (a folder) every write to a file inside never returns
//   hang-fsync*   (a folder) every fsync of a file inside never returns
//   hang-rename*  (a folder) every rename to a name inside never returns
//   hang-create*  (a folder) every create of a file inside never returns
//                 These four answer (do what was asked) from SIGUSR2 on, and with
//                 --answering from the start: a share that answers again.
//   hang-stat*    every lookup (stat) of it never returns; it is listed as usual
//   slow-share*   (a folder) every open and read of a file inside takes --lookup-seconds: a
//                 share that is slow but answers
//   comes-back*   (a folder) from the --dies-after'th read of a file inside on (default 30)
//                 every call about it or inside it never returns, until SIGUSR2: a share that
//                 dies part-way and comes back
//   hung-until-back* (a folder) reading it and every lookup of a name inside never return
//                 until SIGUSR2 (or with --answering): a share that is dead, then answers again
//   hang-root*    (the mount point's own name) every call about the mount's root, and so
//                 about anything on it, never returns: a share whose server went away
//   readdir-dies* (a folder) reading it gives its first 300 names, then never returns
//   lookup-dies*  (a folder) the lookups of the first 300 names asked about answer; a lookup
//                 of any other name inside never returns (a share that died part-way)
// Everything else is SOURCE's as it is, its inode number too. Nothing is cached by the kernel: every stat reaches
// the file system, and so does every read (short ones, and past the reported size).
// tests/support/HostileFs.h builds the command line.

#define FUSE_USE_VERSION 26
#include <fuse.h>
#include <fuse_lowlevel.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sched.h>
#include <string>
#include <string_view>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

std::string g_source;
double g_lookupSeconds = 2;
bool g_ignoreInterrupts = false;
double g_lingerSeconds = 0;
std::atomic<bool> g_shareDied{false};  // a file of a dies-on-open folder was opened
// The share answers again: the hang-write/fsync/rename/create kinds do what is asked.
std::atomic<bool> g_answering{false};
long g_diesAfterReads = 30;
std::atomic<long> g_comingBackReads{0};  // reads of files inside comes-back folders so far

constexpr off_t kHugeSize = off_t{1} << 62;
constexpr off_t kGrowthPerRead = off_t{1} << 20;
constexpr ino_t kSharedInode = 4242;

enum class Kind { Plain, Block, Crawl, Endless, Grow, Huge, HangReaddir, HangLookup, SlowLookup, SelfChild, DiesOnOpen, SameInode, HangWrite, HangFsync, HangRename, HangCreate, HangStat, SlowShare, ComesBack, HungUntilBack, HangRoot, ReaddirDies, LookupDies };

std::string_view baseName(std::string_view path) { return path.substr(path.rfind('/') + 1); }
std::string_view parentOf(std::string_view path) { return path.substr(0, path.rfind('/')); }

Kind kindOf(std::string_view name) {
  const std::pair<std::string_view, Kind> prefixes[] = {
      {"block", Kind::Block},         {"crawl", Kind::Crawl},         {"endless", Kind::Endless},
      {"grow", Kind::Grow},           {"huge", Kind::Huge},           {"hang-readdir", Kind::HangReaddir},
      {"hang-lookup", Kind::HangLookup}, {"slow-lookup", Kind::SlowLookup},
      {"self-child", Kind::SelfChild},   {"dies-on-open", Kind::DiesOnOpen},
      {"same-inode", Kind::SameInode},
      {"hang-write", Kind::HangWrite},   {"hang-fsync", Kind::HangFsync},   {"hang-rename", Kind::HangRename},
      {"hang-create", Kind::HangCreate},
      {"hang-stat", Kind::HangStat},     {"slow-share", Kind::SlowShare},   {"comes-back", Kind::ComesBack},
      {"hung-until-back", Kind::HungUntilBack},
      {"hang-root", Kind::HangRoot},     {"readdir-dies", Kind::ReaddirDies}, {"lookup-dies", Kind::LookupDies},
  };
  for (const auto& [prefix, kind] : prefixes)
    if (name.substr(0, prefix.size()) == prefix) return kind;
  return Kind::Plain;
}

// SOURCE's path of `path`: a self-child folder inside itself is itself.
std::string sourcePath(const char* path) {
  std::string mirrored = g_source;
  std::string_view last;
  for (std::string_view rest(path); !rest.empty();) {
    rest.remove_prefix(rest.find_first_not_of('/') == std::string_view::npos ? rest.size() : rest.find_first_not_of('/'));
    const std::string_view name = rest.substr(0, rest.find('/'));
    rest.remove_prefix(name.size());
    if (name.empty() || (name == last && kindOf(name) == Kind::SelfChild)) continue;
    mirrored.append("/").append(name);
    last = name;
  }
  return mirrored;
}

// `path` is a folder of `kind` or lies inside one.
bool inFolderKind(std::string_view path, Kind kind) {
  for (std::string_view rest = path; !rest.empty(); rest = parentOf(rest)) {
    if (kindOf(baseName(rest)) == kind) return true;
  }
  return false;
}

bool inDyingFolder(std::string_view path) { return inFolderKind(path, Kind::DiesOnOpen); }

// Waits `seconds` (for ever when negative); false when the caller was interrupted first.
bool waitOrInterrupted(double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (seconds < 0 || std::chrono::steady_clock::now() < end) {
    if (!g_ignoreInterrupts && fuse_interrupted()) return false;
    const timespec step{0, 20'000'000};
    ::nanosleep(&step, nullptr);
  }
  return true;
}

std::mutex g_growthMutex;
std::map<std::string, off_t> g_growth;  // by path: what reads of a growing file added

off_t grownBy(const std::string& path) {
  std::lock_guard lock(g_growthMutex);
  return g_growth[path];
}

// Waits until SIGUSR2 (or until interrupted); false when interrupted.
bool waitForAnswering() {
  while (!g_answering) {
    if (!g_ignoreInterrupts && fuse_interrupted()) return false;
    const timespec step{0, 20'000'000};
    ::nanosleep(&step, nullptr);
  }
  return true;
}

// Waits for ever (or until interrupted) once the share died, for a call about `path`; until
// it comes back for a call inside a comes-back folder.
bool deadShareAnswers(std::string_view path) {
  if (g_comingBackReads >= g_diesAfterReads && inFolderKind(path, Kind::ComesBack) && !waitForAnswering()) return false;
  return !g_shareDied || !inDyingFolder(path) || waitOrInterrupted(-1);
}

// A slow share's call about `path` takes its time; false when interrupted.
bool slowShareAnswers(std::string_view path) {
  return !inFolderKind(path, Kind::SlowShare) || waitOrInterrupted(g_lookupSeconds);
}

// How many names a readdir-dies folder gives, and a lookup-dies folder answers about.
constexpr std::size_t kNamesBeforeDying = 300;
bool g_rootHangs = false;  // the mount point is a hang-root one

std::mutex g_answeredMutex;
std::map<std::string, std::vector<std::string>> g_answered;  // by lookup-dies folder: the names answered

// Whether a lookup of `path` in a lookup-dies folder still answers.
bool lookupBeforeDying(std::string_view path) {
  std::lock_guard lock(g_answeredMutex);
  std::vector<std::string>& names = g_answered[std::string(parentOf(path))];
  if (std::find(names.begin(), names.end(), baseName(path)) != names.end()) return true;
  if (names.size() >= kNamesBeforeDying) return false;
  names.emplace_back(baseName(path));
  return true;
}

int getattrOf(const char* path, struct stat* st) {
  if (!deadShareAnswers(path)) return -EINTR;
  if (g_rootHangs) {
    waitOrInterrupted(-1);
    return -EINTR;
  }
  if (kindOf(baseName(path)) == Kind::HangStat && !waitOrInterrupted(-1)) return -EINTR;
  const std::string_view parent = parentOf(path);
  if (!parent.empty()) {
    switch (kindOf(baseName(parent))) {
    case Kind::HangLookup:
      if (!waitOrInterrupted(-1)) return -EINTR;
      break;
    case Kind::LookupDies:
      if (!lookupBeforeDying(path) && !waitOrInterrupted(-1)) return -EINTR;
      break;
    case Kind::SlowLookup:
      if (!waitOrInterrupted(g_lookupSeconds)) return -EINTR;
      break;
    case Kind::HungUntilBack:
      if (!waitForAnswering()) return -EINTR;
      break;
    default:
      break;
    }
  }
  if (::lstat(sourcePath(path).c_str(), st) != 0) return -errno;
  if (!S_ISREG(st->st_mode)) return 0;
  switch (kindOf(baseName(path))) {
  case Kind::Endless:
    st->st_size = 0;
    break;
  case Kind::Grow:
    st->st_size += grownBy(path);
    break;
  case Kind::Huge:
    st->st_size = kHugeSize;
    break;
  case Kind::SameInode:
    st->st_ino = kSharedInode;
    break;
  default:
    break;
  }
  return 0;
}

int readlinkOf(const char* path, char* buffer, size_t size) {
  const ssize_t length = ::readlink(sourcePath(path).c_str(), buffer, size - 1);
  if (length < 0) return -errno;
  buffer[length] = '\0';
  return 0;
}

int openOf(const char* path, fuse_file_info* fi) {
  if (inDyingFolder(path)) g_shareDied = true;
  if (!deadShareAnswers(path) || !slowShareAnswers(path)) return -EINTR;
  const int fd = ::open(sourcePath(path).c_str(), (fi->flags & (O_ACCMODE | O_TRUNC | O_APPEND)) | O_CLOEXEC);
  if (fd < 0) return -errno;
  fi->fh = static_cast<uint64_t>(fd);
  fi->direct_io = 1;  // every read comes here, short ones and past the reported size too
  return 0;
}

int releaseOf(const char*, fuse_file_info* fi) {
  ::close(static_cast<int>(fi->fh));
  return 0;
}

// SOURCE's bytes at `offset`, zeros past them.
int sourceBytesThenZeros(int fd, char* buffer, size_t size, off_t offset) {
  const ssize_t got = ::pread(fd, buffer, size, offset);
  if (got < 0) return -errno;
  std::memset(buffer + got, 0, size - static_cast<size_t>(got));
  return static_cast<int>(size);
}

int readOf(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* fi) {
  if (!deadShareAnswers(path) || !slowShareAnswers(path)) return -EINTR;
  if (inFolderKind(path, Kind::ComesBack)) ++g_comingBackReads;
  const int fd = static_cast<int>(fi->fh);
  switch (kindOf(baseName(path))) {
  case Kind::Block:
    waitOrInterrupted(-1);
    return -EINTR;
  case Kind::Crawl: {
    if (!waitOrInterrupted(1)) return -EINTR;
    const ssize_t got = ::pread(fd, buffer, size == 0 ? 0 : 1, offset);
    return got < 0 ? -errno : static_cast<int>(got);
  }
  case Kind::Endless: {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return -errno;
    if (st.st_size == 0) {
      std::memset(buffer, 0, size);
      return static_cast<int>(size);
    }
    for (size_t done = 0; done < size;) {
      const off_t at = static_cast<off_t>((offset + static_cast<off_t>(done)) % st.st_size);
      const ssize_t got = ::pread(fd, buffer + done, std::min<size_t>(size - done, static_cast<size_t>(st.st_size - at)), at);
      if (got <= 0) return got < 0 ? -errno : static_cast<int>(done);
      done += static_cast<size_t>(got);
    }
    return static_cast<int>(size);
  }
  case Kind::Grow: {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return -errno;
    off_t end = 0;
    {
      std::lock_guard lock(g_growthMutex);
      end = st.st_size + (g_growth[path] += kGrowthPerRead);
    }
    if (offset >= end) return 0;
    return sourceBytesThenZeros(fd, buffer, static_cast<size_t>(std::min<off_t>(static_cast<off_t>(size), end - offset)),
                                offset);
  }
  case Kind::Huge:
    if (offset >= kHugeSize) return 0;
    return sourceBytesThenZeros(fd, buffer, static_cast<size_t>(std::min<off_t>(static_cast<off_t>(size), kHugeSize - offset)),
                                offset);
  default: {
    const ssize_t got = ::pread(fd, buffer, size, offset);
    return got < 0 ? -errno : static_cast<int>(got);
  }
  }
}

// A readdir-dies folder: its names by offset, a page at a time as the kernel asks, until the
// page that would go past the names it gives.
int readdirDying(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset) {
  DIR* dir = ::opendir(sourcePath(path).c_str());
  if (dir == nullptr) return -errno;
  std::vector<std::pair<std::string, struct stat>> names;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    struct stat st {};
    st.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
    st.st_ino = entry->d_ino;
    names.emplace_back(entry->d_name, st);
  }
  ::closedir(dir);
  const auto first = static_cast<std::size_t>(offset);
  if (first >= kNamesBeforeDying && first < names.size()) {
    waitOrInterrupted(-1);
    return -EINTR;
  }
  for (std::size_t i = first; i < names.size() && i < kNamesBeforeDying; ++i)
    if (fill(buffer, names[i].first.c_str(), &names[i].second, static_cast<off_t>(i + 1)) != 0) break;
  return 0;
}

int readdirOf(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset, fuse_file_info*) {
  if (!deadShareAnswers(path)) return -EINTR;
  if (g_rootHangs) {
    waitOrInterrupted(-1);
    return -EINTR;
  }
  if (kindOf(baseName(path)) == Kind::HungUntilBack && !waitForAnswering()) return -EINTR;
  if (kindOf(baseName(path)) == Kind::HangReaddir) {
    waitOrInterrupted(-1);
    return -EINTR;
  }
  if (kindOf(baseName(path)) == Kind::ReaddirDies) return readdirDying(path, buffer, fill, offset);
  DIR* dir = ::opendir(sourcePath(path).c_str());
  if (dir == nullptr) return -errno;
  fill(buffer, ".", nullptr, 0);
  fill(buffer, "..", nullptr, 0);
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    struct stat st {};
    st.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
    st.st_ino = entry->d_ino;  // with use_ino, an entry of inode 0 would be skipped as deleted
    if (fill(buffer, entry->d_name, &st, 0) != 0) break;
  }
  ::closedir(dir);
  struct stat self {};
  if (kindOf(baseName(path)) == Kind::SelfChild && ::lstat(sourcePath(path).c_str(), &self) == 0)
    fill(buffer, std::string(baseName(path)).c_str(), &self, 0);
  return 0;
}

// Whether the folder holding `path` is of `kind`.
bool inFolderOf(const char* path, Kind kind) { return kindOf(baseName(parentOf(path))) == kind; }

// For the call kinds that hang until the share answers again: false when the caller was
// interrupted first.
bool waitUntilAnswering(const char* path, Kind kind) { return !inFolderOf(path, kind) || waitForAnswering(); }

int createOf(const char* path, mode_t mode, fuse_file_info* fi) {
  if (!waitUntilAnswering(path, Kind::HangCreate)) return -EINTR;
  const int fd = ::open(sourcePath(path).c_str(), fi->flags | O_CREAT | O_CLOEXEC, mode);
  if (fd < 0) return -errno;
  fi->fh = static_cast<uint64_t>(fd);
  fi->direct_io = 1;  // every write comes here
  return 0;
}

int writeOf(const char* path, const char* buffer, size_t size, off_t offset, fuse_file_info* fi) {
  if (!waitUntilAnswering(path, Kind::HangWrite)) return -EINTR;
  const ssize_t written = ::pwrite(static_cast<int>(fi->fh), buffer, size, offset);
  return written < 0 ? -errno : static_cast<int>(written);
}

int fsyncOf(const char* path, int, fuse_file_info* fi) {
  if (!waitUntilAnswering(path, Kind::HangFsync)) return -EINTR;
  return ::fsync(static_cast<int>(fi->fh)) != 0 ? -errno : 0;
}

int renameOf(const char* from, const char* to) {
  if (!waitUntilAnswering(to, Kind::HangRename)) return -EINTR;
  return ::rename(sourcePath(from).c_str(), sourcePath(to).c_str()) != 0 ? -errno : 0;
}

int unlinkOf(const char* path) { return ::unlink(sourcePath(path).c_str()) != 0 ? -errno : 0; }

int truncateOf(const char* path, off_t size) { return ::truncate(sourcePath(path).c_str(), size) != 0 ? -errno : 0; }

int chmodOf(const char* path, mode_t mode) { return ::chmod(sourcePath(path).c_str(), mode) != 0 ? -errno : 0; }

int chownOf(const char* path, uid_t uid, gid_t gid) {
  return ::lchown(sourcePath(path).c_str(), uid, gid) != 0 ? -errno : 0;
}

[[noreturn]] void usage() {
  std::fprintf(stderr, "usage: hostile_fs [--lookup-seconds N] [--ignore-interrupts] [--linger N] [--answering] "
                       "[--dies-after N] SOURCE MOUNTPOINT -- COMMAND [ARG...]\n");
  std::exit(2);
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "hostile_fs: %s: %s\n", what, std::strerror(errno));
  std::exit(1);
}

} // namespace

int main(int argc, char** argv) {
  int at = 1;
  for (; at < argc && std::strncmp(argv[at], "--", 2) == 0 && argv[at][2] != '\0'; ++at) {
    if (std::strcmp(argv[at], "--lookup-seconds") == 0 && at + 1 < argc)
      g_lookupSeconds = std::atof(argv[++at]);
    else if (std::strcmp(argv[at], "--ignore-interrupts") == 0)
      g_ignoreInterrupts = true;
    else if (std::strcmp(argv[at], "--linger") == 0 && at + 1 < argc)
      g_lingerSeconds = std::atof(argv[++at]);
    else if (std::strcmp(argv[at], "--answering") == 0)
      g_answering = true;
    else if (std::strcmp(argv[at], "--dies-after") == 0 && at + 1 < argc)
      g_diesAfterReads = std::atol(argv[++at]);
    else
      usage();
  }
  if (argc - at < 4 || std::strcmp(argv[at + 2], "--") != 0) usage();
  char resolved[PATH_MAX];
  if (::realpath(argv[at], resolved) == nullptr) fail(argv[at]);
  g_source = resolved;
  const char* mountPoint = argv[at + 1];
  char** command = argv + at + 3;
  g_rootHangs = kindOf(baseName(mountPoint)) == Kind::HangRoot;

  if (::unshare(CLONE_NEWNS) != 0) fail("unshare");
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) fail("making / private");

  fuse_operations operations{};
  operations.getattr = getattrOf;
  operations.readlink = readlinkOf;
  operations.open = openOf;
  operations.read = readOf;
  operations.release = releaseOf;
  operations.readdir = readdirOf;
  operations.create = createOf;
  operations.write = writeOf;
  operations.fsync = fsyncOf;
  operations.rename = renameOf;
  operations.unlink = unlinkOf;
  operations.truncate = truncateOf;
  operations.chmod = chmodOf;
  operations.chown = chownOf;
  // The hang-write/fsync/rename/create kinds answer from now on (SIGUSR1 is the library's own, for
  // interrupts).
  std::signal(SIGUSR2, [](int) { g_answering = true; });

  char program[] = "hostile_fs";
  char mountOptions[] = "-oallow_other,fsname=hostile_fs,subtype=hostile";
  char* mountArgv[] = {program, mountOptions, nullptr};
  fuse_args mountArgs = FUSE_ARGS_INIT(2, mountArgv);
  fuse_chan* channel = fuse_mount(mountPoint, &mountArgs);
  if (channel == nullptr) fail("mount");
  ::fcntl(fuse_chan_fd(channel), F_SETFD, FD_CLOEXEC);

  // use_ino: the inode numbers are the ones getattr gives (SOURCE's: a self-child folder is one inode), not the library's own.
  char libraryOptions[] = "-oentry_timeout=0,attr_timeout=0,negative_timeout=0,intr,use_ino";
  char* libraryArgv[] = {program, libraryOptions, nullptr};
  fuse_args libraryArgs = FUSE_ARGS_INIT(2, libraryArgv);
  fuse* filesystem = fuse_new(channel, &libraryArgs, &operations, sizeof operations, nullptr);
  if (filesystem == nullptr) fail("fuse_new");
  std::thread([filesystem] { fuse_loop_mt(filesystem); }).detach();

  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child < 0) fail("fork");
  if (child == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) _exit(127);
    ::execvp(command[0], command);
    std::fprintf(stderr, "hostile_fs: %s: %s\n", command[0], std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (g_lingerSeconds > 0) {
    const auto seconds = static_cast<long>(g_lingerSeconds);
    const timespec linger{seconds, static_cast<long>((g_lingerSeconds - static_cast<double>(seconds)) * 1e9)};
    ::nanosleep(&linger, nullptr);
  }
  // Ending closes the file system's device: whatever still waits on it fails, and the mount
  // goes with the namespace.
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}
