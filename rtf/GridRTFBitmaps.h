#pragma once
// The bitmaps the grid export writes for check-box cells, by their resource names:
// "GRIDRTFCHK01" a checked box, "GRIDRTFCHK02" an unchecked one (16 x 16, opaque).

#include "rtf/RasterImage.h"

#include <string_view>

namespace foliant {

inline constexpr std::string_view kCheckedBoxBitmap = "GRIDRTFCHK01";
inline constexpr std::string_view kUncheckedBoxBitmap = "GRIDRTFCHK02";

// The bitmap of that name; throws std::invalid_argument for a name that is not one of ours.
[[nodiscard]] const RasterImage& GridRTFBitmap(std::string_view name);

} // namespace foliant
