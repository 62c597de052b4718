#pragma once
// The rows of the grid benchmarks: a file list of photos, eight columns as the program's
// standard columns fill them (the same rows as bench/gridout/rows.py).

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

namespace foliant::bench {

inline constexpr int kFileListColumns = 8;

inline constexpr std::array<std::string_view, kFileListColumns> kFileListCaptions = {
    "Name", "Size", "Type", "Date Modified", "Date Created", "Attributes", "Extension", "Folder"};

inline std::string twoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// 1234567 as "1,234,567".
inline std::string thousands(int v) {
  std::string digits = std::to_string(v);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

// Row i of the list (i from 0).
inline std::array<std::string, kFileListColumns> fileListRow(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "IMG_%07d_holiday.jpg", i);
  const std::string stamp = twoDigits(1 + i % 28) + "/" + twoDigits(1 + i % 12) + "/";
  const std::string time = " " + twoDigits(i % 24) + ":" + twoDigits(i % 60);
  return {name,
          thousands(static_cast<int>((static_cast<long long>(i) * 7919) % 100000)) + " KB",
          "JPEG image",
          stamp + "2023" + time,
          stamp + "2022" + time,
          "A",
          "jpg",
          "/home/user/Pictures/" + std::to_string(2000 + i % 24) + "/" + twoDigits(1 + i % 12)};
}

} // namespace foliant::bench
