/*
 * Builds the engine's format settings from the C library's locale data for the numeric, time and
 * monetary categories, starting from the C-locale defaults. Each category is opened with newlocale
 * as a separate locale_t, read through nl_langinfo_l, converted to UTF-8 and freed when its scope
 * ends, so the process's own locale is never changed. PatternOf translates the strftime formats of
 * LC_TIME into the engine's pattern letters, and Tidy cleans up the result. Names and currency
 * positions are copied only where the locale gives a value.
 */
#include "xlsAdapter/base/XlsUserLocale.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <string_view>

namespace foliant {
namespace {

std::string EnvironmentName(const char* category) {
  // LC_ALL wins over the category's variable, which wins over LANG; unset or empty variables are
  // skipped, and "C" is the fallback.
  for (const char* variable : {"LC_ALL", category, "LANG"}) {
    if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
      return value;
    }
  }
  return "C";
}

bool IsCLocale(std::string_view name) {
  // Names such as "C.UTF-8" or "POSIX.utf8" count as the C locale too, so they are never loaded.
  return name == "C" || name == "POSIX" || name.starts_with("C.") || name.starts_with("POSIX.");
}

// One category of a locale, loaded without touching the process's own locale.
class TLocaleCategory {
public:
  // The character set of the texts comes with the category (LC_CTYPE of the same name).
  TLocaleCategory(int mask, const std::string& name)
      : m_locale(IsCLocale(name) ? locale_t{} : newlocale(mask | LC_CTYPE_MASK, name.c_str(), locale_t{})) {}
  // The locale_t is owned, which is why copying is deleted: a copy would free it a second time.
  ~TLocaleCategory() {
    if (m_locale != locale_t{}) {
      freelocale(m_locale);
    }
  }
  TLocaleCategory(const TLocaleCategory&) = delete;
  TLocaleCategory& operator=(const TLocaleCategory&) = delete;

  // False for C-locale names and for names newlocale rejects; callers then leave the C defaults in
  // place.
  [[nodiscard]] bool Loaded() const { return m_locale != locale_t{}; }

  // An item's text as UTF-8 (the locale may use another character set).
  [[nodiscard]] std::string Text(nl_item item) const { return ToUtf8(nl_langinfo_l(item, m_locale)); }
  // A numeric item (its first byte); CHAR_MAX when the locale leaves it open.
  [[nodiscard]] int Number(nl_item item) const {
    const char* value = nl_langinfo_l(item, m_locale);
    // Numeric items come back as a one-byte string whose first byte is the value, with CHAR_MAX
    // meaning unspecified.
    return value == nullptr ? CHAR_MAX : static_cast<unsigned char>(*value);
  }

private:
  [[nodiscard]] std::string ToUtf8(const char* text) const {
    // The item's bytes are in the category's own CODESET, which matches the item because LC_CTYPE
    // was loaded with the same name.
    const std::string codeset = nl_langinfo_l(CODESET, m_locale);
    if (text == nullptr || codeset == "UTF-8") {
      return text == nullptr ? std::string() : std::string(text);
    }
    iconv_t converter = iconv_open("UTF-8", codeset.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) {
      return {};
    }
    std::string in(text);
    // Four output bytes per input byte, plus a margin, cover the UTF-8 form of any input byte. A
    // failed open or conversion yields an empty text, which most callers treat as "keep the
    // default".
    std::string out(in.size() * 4 + 4, '\0');
    char* inAt = in.data();
    std::size_t inLeft = in.size();
    char* outAt = out.data();
    std::size_t outLeft = out.size();
    const bool converted = iconv(converter, &inAt, &inLeft, &outAt, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(converter);
    return converted ? std::string(out.data(), outAt) : std::string();
  }

  locale_t m_locale;
};

// A strftime date or time format in the engine's pattern letters ("%d.%m.%Y" gives
// "dd.MM.yyyy"). Date fields are kept when Date is set, time fields when Time is, seconds
// when WithSeconds is; a field dropped takes its separator along.
struct TPatternOptions {
  bool Date = true;
  bool Time = false;
  bool WithSeconds = true;
};

bool IsSeparator(char c) { return c == ':' || c == '.' || c == '/' || c == '-' || c == ','; }

// Literal letters are quoted and other characters copied as they are, while %-codes are mapped.
// With default options "%d.%m.%Y" gives "dd.MM.yyyy". With Time only and no seconds, "%H:%M:%S"
// gives "hh:mm", because the dropped ss removes the ':' before it.
std::string PatternOf(std::string_view format, TPatternOptions options, int depth = 0) {
  std::string out;
  const auto field = [&](std::string_view text, bool keep) {
    if (keep) {
      out += text;
      return;
    }
    // A dropped field only removes separators already written before it; a blank before it stays
    // for Tidy to remove.
    while (!out.empty() && IsSeparator(out.back())) {
      out.pop_back();
    }
  };
  const auto nested = [&](std::string_view inner) {
    // Composite codes such as %T expand recursively, at most two levels deep.
    if (depth < 2) {
      out += PatternOf(inner, options, depth + 1);
    }
  };
  const bool date = options.Date;
  const bool time = options.Time;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c != '%' || i + 1 >= format.size()) {
      const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      out += letter ? "\"" + std::string(1, c) + "\"" : std::string(1, c);
      continue;
    }
    char code = format[++i];
    // Flags and the E/O modifiers are skipped, so "%-d" or "%Ey" map like "%d" and "%y".
    while (std::string_view("EO-_0^#").find(code) != std::string_view::npos && i + 1 < format.size()) {
      code = format[++i];  // modifiers and flags
    }
    switch (code) {
      case 'd': field("dd", date); break;
      case 'e': field("d", date); break;
      case 'm': field("MM", date); break;
      case 'b':
      case 'h': field("MMM", date); break;
      case 'B': field("MMMM", date); break;
      case 'a': field("ddd", date); break;
      case 'A': field("dddd", date); break;
      case 'y': field("yy", date); break;
      case 'Y':
      case 'G': field("yyyy", date); break;
      case 'D': nested("%m/%d/%y"); break;
      case 'F': nested("%Y-%m-%d"); break;
      case 'H':
      case 'k':
      case 'I':
      case 'l': field("hh", time); break;
      case 'M': field("mm", time); break;
      case 'S': field("ss", time && options.WithSeconds); break;
      case 'p':
      case 'P': field("AMPM", time); break;
      case 'R': nested("%H:%M"); break;
      case 'T': nested("%H:%M:%S"); break;
      case 'r': nested("%I:%M:%S %p"); break;
      case 'n':
      case 't': out += ' '; break;
      case '%': out += '%'; break;
      default: field({}, false); break;  // time zones and the like
    }
  }
  return out;
}

// Blanks a dropped field leaves at the ends or doubled ("ddd dd MMM yyyy  ").
std::string Tidy(std::string_view pattern) {
  // Collapses runs of blanks and drops leading ones, then strips trailing blanks and separators,
  // so "ddd dd MMM yyyy  " becomes "ddd dd MMM yyyy".
  std::string out;
  for (const char c : pattern) {
    if (c != ' ' || (!out.empty() && out.back() != ' ')) {
      out += c;
    }
  }
  while (!out.empty() && (out.back() == ' ' || IsSeparator(out.back()))) {
    out.pop_back();
  }
  return out;
}

// Names written in full: "ddd" becomes "dddd" and "MMM" "MMMM".
std::string WithFullNames(std::string_view pattern) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    std::size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) {
      ++run;
    }
    out.append(run, c);
    if ((c == 'd' || c == 'M') && run == 3) {
      out += c;
    }
    i += run;
  }
  return out;
}

// The first character between two fields of a format ("." of "dd.MM.yyyy").
std::string SeparatorOf(std::string_view pattern, std::string fallback) {
  const std::size_t field = pattern.find_first_of("dMyhms");
  if (field == std::string_view::npos) {
    return fallback;
  }
  const std::size_t end = pattern.find_first_not_of(pattern[field], field);
  // There is no separator when the field runs to the end or is followed directly by another field
  // letter, the AMPM marker or a quoted literal; "hh:mm" gives ":".
  if (end == std::string_view::npos || std::string_view("dMyhmsA\"").find(pattern[end]) != std::string_view::npos) {
    return fallback;
  }
  return std::string(1, pattern[end]);
}

// Where the currency goes and how negative amounts look, in the engine's numbering.
int CurrencyFormatOf(bool precedes, bool separated) { return precedes ? (separated ? 2 : 0) : (separated ? 3 : 1); }

// signPosition follows the POSIX n_sign_posn values: 0 for parentheses, 1 for a sign before amount
// and symbol, 2 after them, 3 just before the symbol, 4 just after it. Any other value takes the
// case-1 codes; for example, a preceding, separated symbol gives 9.
int NegativeCurrencyFormatOf(bool precedes, bool separated, int signPosition) {
  switch (signPosition) {
    case 0: return precedes ? (separated ? 14 : 0) : (separated ? 15 : 4);
    case 2: return precedes ? (separated ? 11 : 3) : (separated ? 10 : 7);
    case 3: return precedes ? (separated ? 9 : 1) : (separated ? 8 : 6);
    case 4: return precedes ? (separated ? 12 : 2) : (separated ? 10 : 7);
    default: return precedes ? (separated ? 9 : 1) : (separated ? 8 : 5);
  }
}

void ReadNumeric(const TLocaleCategory& numeric, TXlsFormatSettings& settings) {
  // An empty decimal text keeps the default point, but the thousands separator is taken even when
  // empty.
  if (const std::string decimal = numeric.Text(RADIXCHAR); !decimal.empty()) {
    settings.DecimalSeparator = decimal;
  }
  settings.ThousandSeparator = numeric.Text(THOUSEP);
}

void ReadTime(const TLocaleCategory& time, TXlsFormatSettings& settings) {
  const std::string dateFormat = time.Text(D_FMT);
  const std::string timeFormat = time.Text(T_FMT);
  // Only date fields are kept from D_FMT; the separator is read from the converted pattern, with
  // the current one as fallback.
  if (const std::string date = Tidy(PatternOf(dateFormat, {})); !date.empty()) {
    settings.ShortDateFormat = date;
    settings.DateSeparator = SeparatorOf(date, settings.DateSeparator);
  }
  // The locale's own date and time text, with the names in full.
  if (const std::string longDate = Tidy(PatternOf(time.Text(D_T_FMT), {})); !longDate.empty()) {
    settings.LongDateFormat = WithFullNames(longDate);
  }
  // The 12-hour test looks at the raw T_FMT, because the converted pattern writes both clocks as
  // "hh".
  const bool twelveHours = timeFormat.find("%I") != std::string::npos || timeFormat.find("%l") != std::string::npos ||
                           timeFormat.find("%r") != std::string::npos;
  // Long time keeps seconds and short time drops them, both without date fields; an empty long
  // time leaves all three time settings as they were.
  if (const std::string longTime = Tidy(PatternOf(timeFormat, {false, true, true})); !longTime.empty()) {
    settings.LongTimeFormat = longTime;
    settings.ShortTimeFormat = Tidy(PatternOf(timeFormat, {false, true, false}));
    settings.TimeSeparator = SeparatorOf(longTime, settings.TimeSeparator);
  }
  if (twelveHours) {
    // "hh" of a 12-hour clock reads better as "h".
    for (std::string* format : {&settings.LongTimeFormat, &settings.ShortTimeFormat}) {
      if (format->starts_with("hh")) {
        format->erase(0, 1);
      }
    }
  }
  settings.TimeAMString = time.Text(AM_STR);
  settings.TimePMString = time.Text(PM_STR);
  EnsureAmPmStrings(settings);
  // Index 0 holds the locale's MON_1 and DAY_1 names; an empty name keeps the default in its slot.
  for (int k = 0; k < 12; ++k) {
    if (std::string name = time.Text(MON_1 + k); !name.empty()) {
      settings.LongMonthNames[static_cast<std::size_t>(k)] = std::move(name);
    }
    if (std::string name = time.Text(ABMON_1 + k); !name.empty()) {
      settings.ShortMonthNames[static_cast<std::size_t>(k)] = std::move(name);
    }
  }
  for (int k = 0; k < 7; ++k) {
    if (std::string name = time.Text(DAY_1 + k); !name.empty()) {
      settings.LongDayNames[static_cast<std::size_t>(k)] = std::move(name);
    }
    if (std::string name = time.Text(ABDAY_1 + k); !name.empty()) {
      settings.ShortDayNames[static_cast<std::size_t>(k)] = std::move(name);
    }
  }
}

void ReadMonetary(const TLocaleCategory& monetary, TXlsFormatSettings& settings) {
  const std::string symbol = monetary.Text(CURRENCY_SYMBOL);
  // Without a currency symbol, none of the monetary settings change.
  if (symbol.empty()) {
    return;
  }
  settings.CurrencyString = symbol;
  const int positivePrecedes = monetary.Number(P_CS_PRECEDES);
  const int positiveSeparated = monetary.Number(P_SEP_BY_SPACE);
  const int negativePrecedes = monetary.Number(N_CS_PRECEDES);
  const int negativeSeparated = monetary.Number(N_SEP_BY_SPACE);
  const int signPosition = monetary.Number(N_SIGN_POSN);
  // Each setting changes only when the locale specifies it. sep_by_space counts as separated only
  // when it is 1, and an unspecified sign position is taken as 1.
  if (positivePrecedes != CHAR_MAX) {
    settings.CurrencyFormat = CurrencyFormatOf(positivePrecedes == 1, positiveSeparated == 1);
  }
  if (negativePrecedes != CHAR_MAX) {
    settings.NegCurrFormat = NegativeCurrencyFormatOf(negativePrecedes == 1, negativeSeparated == 1,
                                                      signPosition == CHAR_MAX ? 1 : signPosition);
  }
  if (const int digits = monetary.Number(FRAC_DIGITS); digits != CHAR_MAX) {
    settings.CurrencyDecimals = digits;
  }
}

} // namespace

TXlsLocaleNames UserLocaleNames() {
  return {EnvironmentName("LC_NUMERIC"), EnvironmentName("LC_TIME"), EnvironmentName("LC_MONETARY")};
}

TXlsFormatSettings FormatSettingsOfLocale(const TXlsLocaleNames& names) {
  // Each TLocaleCategory lives only in its if statement, so its locale is freed right after it is
  // read; a category that fails to load leaves the C defaults.
  TXlsFormatSettings settings = TXlsFormatSettings::CLocale();
  if (const TLocaleCategory numeric(LC_NUMERIC_MASK, names.Numeric); numeric.Loaded()) {
    ReadNumeric(numeric, settings);
  }
  if (const TLocaleCategory time(LC_TIME_MASK, names.Time); time.Loaded()) {
    ReadTime(time, settings);
  }
  if (const TLocaleCategory monetary(LC_MONETARY_MASK, names.Monetary); monetary.Loaded()) {
    ReadMonetary(monetary, settings);
  }
  return settings;
}

} // namespace foliant
