#pragma once
// What a document export does when its target file already exists. Shared by the exports
// that write one file from the staging grid (RTF, XLS).

#include <cstdint>
#include <string>
#include <string_view>

namespace foliant {

enum TOverwriteMode : std::uint8_t {
  omNever = 0,  // keep the existing file
  omAlways = 1, // replace it
  omWarn = 2,   // ask first; anything but Yes keeps it
};

// The question asked under omWarn: Message with every "%s" replaced by the file name and
// "%%" by "%"; any other character, "%" included, stays as it is (the message is never
// handed to a formatting function, so a "%" in a file name is only text).
[[nodiscard]] std::string FormatOverwriteQuestion(std::string_view message, const std::string& fileName);

} // namespace foliant
