#pragma once
// A cell value rendered with an Excel number format the way a spreadsheet shows it: the
// section that applies to the value (up to four, separated by ";", with optional
// conditions such as "[>=100]"), its colour tag, literal and quoted text, currency and
// locale tags, elapsed-time tags ("[h]"), date and time codes and number codes.

#include "platform/base/Color.h"
#include "xlsAdapter/base/XlsFormatSettings.h"
#include "xlsAdapter/base/XlsValue.h"

#include <string>
#include <string_view>

namespace foliant {

// Shown when no section applies to the value, and for a negative date.
inline constexpr std::string_view kNumberFormatOverflow = "###################";

struct TFormattedValue {
  std::string Text;
  bool HasDate = false;  // date codes were used
  bool HasTime = false;  // time codes were used
};

// The rendered text. Color changes only when the section used starts with a colour tag
// ("[Red]", "[Blue]", ... exact case). Without Settings the engine's settings are used.
// Booleans give "TRUE" and "FALSE" whatever the format; an empty format gives the plain
// text of the value.
[[nodiscard]] std::string FormatCellValue(const TXlsValue& value, std::string_view format, bool dates1904,
                                          TColor& color, const TXlsFormatSettings* settings = nullptr);
[[nodiscard]] TFormattedValue FormatValue(const TXlsValue& value, std::string_view format, bool dates1904,
                                          TColor& color, const TXlsFormatSettings* settings = nullptr);

} // namespace foliant
