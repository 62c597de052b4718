#include "platform/fs/FileSystemAsk.h"

#include <unistd.h>

#include <climits>
#include <filesystem>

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

THungCalls::Place askPlaceOfLinkTarget(const std::string& linkPath, const std::string& target) {
  // Not a path: no start folder is named so.
  const THungCalls::Place ownPlace{0, "(link targets)"};
  if (target.empty()) return ownPlace;
  const std::filesystem::path link(linkPath);
  const std::string resolved = (link.parent_path() / target).lexically_normal().string();
  const std::uint64_t device = deviceHolding(resolved);
  if (device == 0 || device == deviceHolding(link.parent_path().string())) return ownPlace;
  return THungCalls::Place{device, {}};
}

bool beginsFollowing(TCallWatch& watch, const std::string& path, const std::optional<THungCalls::Place>& place) {
  std::string target(PATH_MAX, '\0');
  watch.begins(place);
  const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
  watch.ends();
  if (length <= 0) {
    watch.begins(place);  // not a link: the call waits where the path lies
    return true;
  }
  target.resize(static_cast<std::size_t>(length));
  return watch.beginsAt(askPlaceOfLinkTarget(path, target));
}

} // namespace foliant
