#pragma once
// The size text of the status bar and the Size column.
// TODO: switch to the shared FormatFileSize of platform/os once both branches are merged;
// this private copy lives in its own namespace so that the two cannot clash meanwhile.

#include <QString>

#include <cstdint>

namespace foliant::listing {

// Above 2^30 bytes "#.## GB", above 2^20 "#.## MB", above 1024 "#.## KB", else "#.## bytes":
// at most two decimals, no trailing zeros, no digits at all for zero (so 0 gives " bytes"),
// with the user's decimal separator.
[[nodiscard]] QString FormatFileSize(std::int64_t size);

} // namespace foliant::listing
