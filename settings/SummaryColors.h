#pragma once
// Colour helpers of the settings summary.

#include "platform/base/Color.h"

#include <string>

namespace foliant {

// How dark a colour is: 1 - (0.299 R + 0.587 G + 0.114 B) / 255 with the ITU-R BT.601
// weights, R the lowest byte of the value, G the next and B the third; 0 for white, 1 for
// black. The bytes are taken as they stand, also for system colours.
[[nodiscard]] double ColorLuminance(TColor color);

// The colour's standard name without "cl" ("White", "Navy", "BtnFace", "None"), or for a
// colour without a name its hexadecimal text "$" + eight digits without its first two
// characters ("$00FFEEDD" gives "0FFEEDD").
[[nodiscard]] std::string ColorDisplayName(TColor color);

} // namespace foliant
