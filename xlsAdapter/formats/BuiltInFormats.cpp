/*
 * Maps a built-in number-format index to its text. Indexes 14 and 22 are first rebuilt from the
 * locale's short date settings. Every other index, and 14 or 22 when the locale gives no date
 * order, is looked up in a fixed table. Indexes with no table row, such as 5-8, 23-36, 41-44 or
 * anything above 49, give nullopt.
 */
#include "xlsAdapter/formats/BuiltInFormats.h"

#include <array>
#include <cctype>
#include <string_view>

namespace foliant {
namespace {

// One table row. The text is a view of a string literal, which lets the whole table be constexpr.
struct BuiltIn {
  int index;
  std::string_view text;
};

// Rows are in index order, but lookups scan the whole table, so the order is not relied on.
constexpr std::array kBuiltIns = {
    BuiltIn{0, ""},
    BuiltIn{1, "0"},
    BuiltIn{2, "0.00"},
    BuiltIn{3, "#,##0"},
    BuiltIn{4, "#,##0.00"},
    BuiltIn{9, "0%"},
    BuiltIn{10, "0.00%"},
    BuiltIn{11, "0.00E+00"},
    BuiltIn{12, "# ?/?"},
    BuiltIn{13, "# ?" "?/?" "?"},
    BuiltIn{14, "mm/dd/YYYY"},
    BuiltIn{15, "DD-MMM-YY"},
    BuiltIn{16, "DD-MMM"},
    BuiltIn{17, "MMM-YY"},
    BuiltIn{18, "h:mm AM/PM"},
    BuiltIn{19, "h:mm:ss AM/PM"},
    BuiltIn{20, "hh:mm"},
    BuiltIn{21, "hh:mm:ss"},
    BuiltIn{22, "mm/dd/YYYY hh:mm"},
    BuiltIn{37, "#,##0 _$;-#,##0 _$"},
    BuiltIn{38, "#,##0 _$;[Red]-#,##0 _$"},
    BuiltIn{39, "#,##0.00 _$;-#,##0.00 _$"},
    BuiltIn{40, "#,##0.00 _$;[Red]-#,##0.00 _$"},
    BuiltIn{45, "mm:ss"},
    BuiltIn{46, "[h]:mm:ss"},
    BuiltIn{47, "mm:ss.0"},
    BuiltIn{48, "##0.0E+0"},
    BuiltIn{49, "@"},
};

// The short date in the locale's order: the first of y, m or d in its format decides.
std::optional<std::string> LocaleDate(const TXlsFormatSettings& settings) {
  // The same separator goes between all three date parts.
  const std::string& sep = settings.DateSeparator;
  for (const char c : settings.ShortDateFormat) {
    // The char is cast to unsigned char before tolower, because a negative char value is undefined
    // for it. For example, "dd.MM.yyyy" with separator "." meets 'd' first and gives "dd.mm.YYYY".
    switch (std::tolower(static_cast<unsigned char>(c))) {
      case 'y': return "YYYY" + sep + "mm" + sep + "dd";
      case 'm': return "mm" + sep + "dd" + sep + "YYYY";
      case 'd': return "dd" + sep + "mm" + sep + "YYYY";
      default: break;
    }
  }
  // A format with no y, m or d gives nullopt, and the caller then uses the table row.
  return std::nullopt;
}

} // namespace

std::optional<std::string> BuiltInFormatText(int index, const TXlsFormatSettings& settings) {
  if (index == 14 || index == 22) {
    if (auto date = LocaleDate(settings)) {
      // For 22, the locale date "dd.mm.YYYY" with time separator ":" becomes "dd.mm.YYYY hh:mm".
      return index == 14 ? *date : *date + " hh" + settings.TimeSeparator + "mm";
    }
  }
  for (const auto& builtIn : kBuiltIns) {
    if (builtIn.index == index) {
      return std::string(builtIn.text);
    }
  }
  // Also reached for negative indexes.
  return std::nullopt;
}

} // namespace foliant
