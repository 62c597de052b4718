#pragma once
// The kernel's table of mounts (/proc/self/mountinfo): read without asking any file system,
// so it answers while a share does not.

#include <filesystem>
#include <string>
#include <string_view>

namespace foliant {

// A mount point as the table writes it, with blank, tab, newline and backslash as three
// octal digits each, as the name it stands for.
[[nodiscard]] std::string unescapedMountPoint(std::string_view field);

// The device ("MAJOR:MINOR") of the mount that holds `path` by its name: links are not
// followed, since asking the file system could hang. Empty when the table cannot be read.
[[nodiscard]] std::string diskHolding(const std::filesystem::path& path);

} // namespace foliant
