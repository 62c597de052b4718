#pragma once

#include <cstdint>
#include <string>

namespace foliant {

// The type letter and permission bits as `ls -l` shows them ("-rw-r--r--", "drwxr-xr-x").
[[nodiscard]] std::string permissionText(std::uint32_t mode);

} // namespace foliant
