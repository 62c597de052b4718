#pragma once
// The RK number form of BIFF8: 30 bits of a double or of a signed integer, optionally
// divided by 100 (MS-XLS 2.5.217).

#include <cstdint>

namespace foliant {

// The value an RK number stands for.
[[nodiscard]] double DecodeRK(std::uint32_t rk);

// Whether Value can be stored as RK, and its RK form. Only values that decode to exactly
// the same double qualify (100 x V is not always exact: 195577.13999999998 would come back
// as 195577.14); infinities and NaN never do. A negative zero is stored as 0.
[[nodiscard]] bool EncodeRK(double value, std::uint32_t& rk);

} // namespace foliant
