#include "platform/fs/TSearchOptions.h"

#include <charconv>
#include <limits>

namespace foliant {

bool TSearchOptions::admits(const TFileStat& stat) const {
  const bool folder = stat.isFolder();
  if (folder && kinds == TFileKindChoice::FilesOnly) return false;
  if (!folder && kinds == TFileKindChoice::FoldersOnly) return false;
  // An entry that could not be looked up has no size or times to judge: it is listed
  // rather than hidden.
  if (!stat.hasDetails()) return true;
  const std::int64_t size = folder ? 0 : stat.size;
  if (size < minFileSize) return false;
  if (maxFileSize != -1 && size > maxFileSize) return false;
  return accessed.admits(stat.accessedNs()) && created.admits(stat.createdNs()) &&
         modified.admits(stat.modifiedNs());
}

std::optional<std::int64_t> sizeLimitFromKilobytesText(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t kilobytes = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), kilobytes);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // A KB of 1,024 bytes, the unit the list's Size column shows.
  constexpr std::int64_t kBytesPerKB = 1024;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max() / kBytesPerKB;
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min() / kBytesPerKB;
  if (kilobytes > kMax || kilobytes < kMin) return std::nullopt;
  return kilobytes * kBytesPerKB;
}

} // namespace foliant
