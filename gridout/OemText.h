#pragma once
// The OEM round trip of old Windows text tools: a text converted to the OEM code page 437
// and the resulting bytes read back as Windows-1252. Characters that code page 437 lacks
// become "?".

#include <string>
#include <string_view>

namespace foliant {

std::string ToOEMText(std::string_view utf8);

} // namespace foliant
