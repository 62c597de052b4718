#pragma once
// What a document export does when its target file already exists. Shared by the exports
// that write one file from the staging grid (RTF, XLS).

#include <cstdint>

namespace foliant {

enum TOverwriteMode : std::uint8_t {
  omNever = 0,  // keep the existing file
  omAlways = 1, // replace it
  omWarn = 2,   // ask first; anything but Yes keeps it
};

} // namespace foliant
