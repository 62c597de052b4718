#pragma once
// An ICC version 2 display profile for sRGB, computed from the IEC 61966-2-1 parameters
// (primaries, D65 white, transfer curve), for the PDF/A-1 output intent.

#include <string>

namespace foliant {

std::string BuildSrgbIccProfile();

} // namespace foliant
