#pragma once
// What a cell text stands for when it is entered into a sheet: a number (with a percentage,
// currency or scientific number format when the text asked for one), a boolean, a date-time
// (with its date and time format) or the text itself.

#include "xlsAdapter/base/XlsFormatSettings.h"
#include "xlsAdapter/base/XlsValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace foliant {

struct TCellTextValue {
  TXlsValue Value;
  // The number format the cell's format takes; none: it keeps its own.
  std::optional<std::string> NumberFormat;
};

// Reads Text with the locale conventions of Settings: blanks around it are ignored; a
// leading "%" or a trailing one (text longer than one character) makes a percentage, else
// a leading or trailing currency string a currency amount; thousands separators are dropped
// when they stand every three digits of the integer part; "TRUE" and "FALSE" (any case)
// are booleans; dates and times follow DateFormat and TimeFormat (default: the short
// formats). Anything else is Text itself, blanks included.
[[nodiscard]] TCellTextValue ConvertCellText(std::string_view text, const std::optional<std::string>& dateFormat,
                                             const std::optional<std::string>& timeFormat,
                                             const TXlsFormatSettings& settings = GetFormatSettings());

// The number format of a currency amount: "###,###" (with the currency decimals when the
// amount had a decimal part), the currency where CurrencyFormat puts it, then ";[Red]" and
// the negative form of NegCurrFormat.
[[nodiscard]] std::string CurrencyNumberFormat(bool withDecimals, const TXlsFormatSettings& settings);

} // namespace foliant
