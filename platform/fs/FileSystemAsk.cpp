#include "platform/fs/FileSystemAsk.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/fs/TMountTable.h"

namespace foliant {
namespace {

// The process's mount table, read again once it is a second old: the folder sizes ask for
// every folder of a listing, and mounts come and go far more rarely.
std::uint64_t deviceHolding(const std::string& path) {
  static std::mutex mutex;
  static TMountTable table;
  static std::optional<std::chrono::steady_clock::time_point> readAt;
  const auto now = std::chrono::steady_clock::now();
  const std::lock_guard lock(mutex);
  if (!readAt || now - *readAt > std::chrono::seconds(1)) {
    table = TMountTable::parse(TMountTable::ownMountInfo());
    readAt = now;
  }
  return table.deviceHolding(path);
}

} // namespace

THungCalls::Place askPlaceOf(const std::string& path) { return THungCalls::Place{deviceHolding(path), {}}; }

namespace {

// The kernel's own bound on the links followed in one path (MAXSYMLINKS): past it, ELOOP.
constexpr int kMostLinks = 40;

std::string joined(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (!path.ends_with('/')) path += '/';
  path += name;
  return path;
}

std::string parentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// Puts the names of `text` before those in `names` (the next name is at the back).
void putFirst(std::vector<std::string>& names, std::string_view text) {
  std::vector<std::string> first;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('/', at), text.size());
    if (end > at) first.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  names.insert(names.end(), std::make_move_iterator(first.rbegin()), std::make_move_iterator(first.rend()));
}

enum class Links { None, Some, NotTold };

// One call: whether `path` meets a link on its way (or at its end, where `last` follows it).
// A path that fails before one (a name missing, a folder not searchable) meets none: the call
// about it fails where its name lies.
Links linksOnTheWay(const std::string& path, TLastLink last) {
  static std::atomic<bool> untold{false};  // no openat2 (an old kernel, a filter)
  if (untold.load(std::memory_order_relaxed)) return Links::NotTold;
  open_how how{};
  how.flags = O_PATH | O_CLOEXEC | (last == TLastLink::Kept ? O_NOFOLLOW : 0);
  how.resolve = RESOLVE_NO_SYMLINKS;
  const long fd = ::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
  if (fd >= 0) {
    ::close(static_cast<int>(fd));
    return Links::None;
  }
  if (errno == ELOOP) return Links::Some;
  if (errno != ENOSYS && errno != EPERM) return Links::None;
  untold.store(true, std::memory_order_relaxed);
  return Links::NotTold;
}

// Looks up the names of `rest` one by one from the folder `reached` (no link on its way),
// following the links met as the kernel does.
std::optional<TPathReached> walk(TCallWatch& watch, std::string reached, std::string_view rest, TLastLink last) {
  std::vector<std::string> names;
  putFirst(names, rest);
  std::string target(PATH_MAX, '\0');
  int links = 0;
  while (!names.empty()) {
    const std::string name = std::move(names.back());
    names.pop_back();
    if (name == ".") continue;
    if (name == "..") {
      reached = parentOf(reached);  // the folder a link led to is where ".." starts from
      continue;
    }
    const std::string path = joined(reached, name);
    if (names.empty() && last == TLastLink::Kept) {
      reached = path;
      break;
    }
    // The lookup waits on the folder's device, or the mounted one's for a mount point.
    if (!watch.beginsAt(askPlaceOf(path))) return std::nullopt;
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    const int error = errno;
    watch.ends();
    if (length >= 0 && static_cast<std::size_t>(length) < target.size() && ++links <= kMostLinks) {
      const std::string_view text(target.data(), static_cast<std::size_t>(length));
      if (text.starts_with('/')) reached.assign(1, '/');
      putFirst(names, text);
      continue;
    }
    reached = path;
    if (length < 0 && error == EINVAL) continue;  // no link: looked in
    // Nothing to follow on (a name missing, a loop): the call about the path fails from here.
    for (; !names.empty(); names.pop_back()) reached = joined(reached, names.back());
  }
  THungCalls::Place place = askPlaceOf(reached);
  if (!watch.beginsAt(place)) return std::nullopt;
  return TPathReached{std::move(reached), std::move(place)};
}

} // namespace

bool meetsNoLink(const std::string& path, TLastLink last) { return linksOnTheWay(path, last) == Links::None; }

std::optional<TPathReached> beginsReaching(TCallWatch& watch, const std::string& path, TLastLink last,
                                           const std::string& from) {
  if (!from.empty()) return walk(watch, from, path, last);
  std::error_code error;
  std::string absolute = path.empty() ? path : std::filesystem::absolute(path, error).string();
  if (error) absolute = path;
  if (absolute.size() > 1 && absolute.ends_with('/')) last = TLastLink::Followed;  // "link/" is its target
  // Most paths meet no link: one call tells so, and waits where the name lies (with no link on
  // the way, ".." is the folder its name says).
  const std::string named = std::filesystem::path(absolute).lexically_normal().string();
  THungCalls::Place place = askPlaceOf(named);
  if (!watch.beginsAt(place)) return std::nullopt;
  if (linksOnTheWay(path, last) == Links::None) return TPathReached{named, std::move(place)};
  watch.ends();
  return walk(watch, "/", absolute, last);
}

} // namespace foliant
