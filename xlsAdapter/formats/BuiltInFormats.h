#pragma once
// The number formats every workbook knows by index without a FORMAT record (0 General to
// 49 "@"). Formats 14 and 22 follow the locale's short date order and separators.

#include "xlsAdapter/base/XlsFormatSettings.h"

#include <optional>
#include <string>

namespace foliant {

inline constexpr int kLastBuiltInFormat = 49;
inline constexpr int kFirstUserFormat = 164;

// The text of a built-in format, or none for an index without one.
[[nodiscard]] std::optional<std::string> BuiltInFormatText(int index,
                                                           const TXlsFormatSettings& settings = GetFormatSettings());

} // namespace foliant
