#include "platform/os/MountInfo.h"

#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdlib>

#include "platform/os/OutsideFile.h"

namespace foliant {
namespace {

bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }

// A field as the table writes it, with blank, tab, newline and backslash as three octal
// digits each, as the name it stands for.
std::string unescaped(std::string_view field) {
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

std::vector<std::string_view> splitBlanks(std::string_view line) {
  std::vector<std::string_view> fields;
  while (!line.empty()) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    const std::size_t end = line.find(' ');
    fields.push_back(line.substr(0, end));
    if (end == std::string_view::npos) break;
    line.remove_prefix(end);
  }
  return fields;
}

// "major:minor" as st_dev gives it; 0 when malformed.
std::uint64_t deviceNumber(std::string_view field) {
  const std::size_t colon = field.find(':');
  if (colon == std::string_view::npos) return 0;
  char* end = nullptr;
  const std::string majorText(field.substr(0, colon)), minorText(field.substr(colon + 1));
  const unsigned long majorValue = std::strtoul(majorText.c_str(), &end, 10);
  if (end == majorText.c_str() || *end != '\0') return 0;
  const unsigned long minorValue = std::strtoul(minorText.c_str(), &end, 10);
  if (end == minorText.c_str() || *end != '\0') return 0;
  return makedev(majorValue, minorValue);
}

// Thousands of mounts (containers, snaps) still come to well under this.
constexpr std::uint64_t kMostTableBytes = std::uint64_t{64} << 20;

} // namespace

std::vector<TMount> parseMountInfo(std::string_view text) {
  std::vector<TMount> mounts;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::vector<std::string_view> f = splitBlanks(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // "ID PARENT MAJOR:MINOR ROOT MOUNTPOINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPEROPTIONS"
    if (f.size() < 10) continue;
    const auto dash = std::find(f.begin() + 6, f.end(), "-");
    if (f.end() - dash < 3) continue;
    mounts.push_back({unescaped(f[4]), unescaped(dash[2]), std::string(dash[1]), deviceNumber(f[2])});
  }
  return mounts;
}

std::string readMountInfo(const std::string& file) {
  try {
    return readOutsideFile(file, kMostTableBytes);
  } catch (const OutsideFileError&) {
    return {};
  }
}

std::string ownMountInfo() { return readMountInfo("/proc/self/mountinfo"); }

bool mountPointHolds(std::string_view point, std::string_view path) {
  if (point.empty() || path.substr(0, point.size()) != point) return false;
  return path.size() == point.size() || point.ends_with('/') || path[point.size()] == '/';
}

const TMount* mountHolding(const std::vector<TMount>& mounts, std::string_view path) {
  if (path.empty() || path.front() != '/') return nullptr;
  // A mount over an earlier one's point hides it and those below it. (Other mounts are not
  // listed in the order they were made: the root may come after the mounts inside it.)
  std::vector<const TMount*> seen;
  for (const TMount& m : mounts) {
    if (!mountPointHolds(m.mountPoint, path)) continue;
    const bool over = std::any_of(seen.begin(), seen.end(),
                                  [&](const TMount* earlier) { return earlier->mountPoint == m.mountPoint; });
    if (over)
      std::erase_if(seen, [&](const TMount* earlier) { return mountPointHolds(m.mountPoint, earlier->mountPoint); });
    seen.push_back(&m);
  }
  const auto deepest = std::max_element(seen.begin(), seen.end(), [](const TMount* a, const TMount* b) {
    return a->mountPoint.size() < b->mountPoint.size();
  });
  return deepest == seen.end() ? nullptr : *deepest;
}

std::string diskHolding(const std::filesystem::path& path) {
  std::error_code error;
  const std::string name = std::filesystem::absolute(path, error).lexically_normal().string();
  const std::vector<TMount> mounts = parseMountInfo(ownMountInfo());
  const TMount* mount = mountHolding(mounts, name);
  if (mount == nullptr) return {};
  return std::to_string(major(mount->device)) + ":" + std::to_string(minor(mount->device));
}

} // namespace foliant
