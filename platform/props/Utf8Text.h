#pragma once

#include <cstdint>
#include <string>

namespace foliant {

// Appends one Unicode code point as UTF-8; values beyond U+10FFFF are dropped.
void appendUtf8(std::string& out, std::uint32_t codePoint);

} // namespace foliant
