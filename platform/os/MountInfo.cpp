#include "platform/os/MountInfo.h"

#include "platform/os/OutsideFile.h"

#include <cstdint>
#include <sstream>

namespace foliant {
namespace {

bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }

// Whether `mountPoint` holds `path`, by their names.
bool holds(const std::string& mountPoint, const std::string& path) {
  if (mountPoint == "/")
    return true;
  return path.starts_with(mountPoint) && (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

} // namespace

std::string unescapedMountPoint(std::string_view field) {
  std::string name;
  name.reserve(field.size());
  for (std::size_t at = 0; at < field.size(); ++at) {
    if (field[at] == '\\' && at + 3 < field.size() && isOctalDigit(field[at + 1]) && isOctalDigit(field[at + 2]) &&
        isOctalDigit(field[at + 3])) {
      name.push_back(static_cast<char>((field[at + 1] - '0') * 64 + (field[at + 2] - '0') * 8 + (field[at + 3] - '0')));
      at += 3;
    } else {
      name.push_back(field[at]);
    }
  }
  return name;
}

std::string diskHolding(const std::filesystem::path& path) {
  std::error_code error;
  const std::string name = std::filesystem::absolute(path, error).lexically_normal().string();
  // Thousands of mounts (containers, snaps) still come to well under this.
  constexpr std::uint64_t kMostTableBytes = std::uint64_t{64} << 20;
  std::istringstream table;
  try {
    table.str(readOutsideFile("/proc/self/mountinfo", kMostTableBytes));
  } catch (const OutsideFileError&) {
    return {};
  }
  std::string disk;
  std::size_t longest = 0;
  for (std::string line; std::getline(table, line);) {
    // "ID PARENT MAJOR:MINOR ROOT MOUNTPOINT ..."
    std::istringstream fields(line);
    std::string id, parent, device, root, mountPoint;
    if (!(fields >> id >> parent >> device >> root >> mountPoint))
      continue;
    mountPoint = unescapedMountPoint(mountPoint);
    // A later mount on the same point hides the earlier: the last of the longest holds it.
    if (holds(mountPoint, name) && mountPoint.size() >= longest) {
      longest = mountPoint.size();
      disk = device;
    }
  }
  return disk;
}

} // namespace foliant
