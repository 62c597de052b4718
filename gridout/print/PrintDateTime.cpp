#include "gridout/print/PrintDateTime.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace foliant {
namespace {

constexpr std::array<const char*, 7> kDayNames{"Sunday", "Monday", "Tuesday", "Wednesday",
                                               "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonthNames{"January", "February", "March",     "April",
                                                  "May",     "June",     "July",      "August",
                                                  "September", "October", "November", "December"};

std::string number(int value, int digits) {
  char buffer[16];
  // The width comes from `digits` and the value is padded with zeros: number(7, 2) gives "07".
  std::snprintf(buffer, sizeof buffer, "%0*d", digits, value);
  return buffer;
}

bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view word) {
  // `at` must not be past the end. `word` must be lower case, because only the text is lowered.
  if (text.size() - at < word.size())
    return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i])
      return false;
  return true;
}

// Runs of one letter ("dd", "mmmm") and where they end.
std::size_t runLength(std::string_view text, std::size_t at) {
  const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[at])));
  std::size_t n = 1;
  // Case is ignored, so "DdMm" from index 0 gives a run of 2.
  while (at + n < text.size() && std::tolower(static_cast<unsigned char>(text[at + n])) == c)
    ++n;
  return n;
}

class Formatter {
public:
  Formatter(std::string_view pattern, const std::tm& t) : m_pattern(pattern), m_t(t) {
    m_twelveHour = m_pattern.find("am/pm") != std::string_view::npos ||
                   m_pattern.find("AM/PM") != std::string_view::npos ||
                   m_pattern.find("a/p") != std::string_view::npos || m_pattern.find("A/P") != std::string_view::npos;
  }

  std::string run() {
    for (std::size_t i = 0; i < m_pattern.size();)
      i = step(i);
    return std::move(m_out);
  }

private:
  std::size_t step(std::size_t i) {
    const char c = m_pattern[i];
    // An unclosed quote copies the rest of the pattern, so "'at" prints "at".
    if (c == '\'' || c == '"') {
      const std::size_t end = m_pattern.find(c, i + 1);
      const std::size_t stop = end == std::string_view::npos ? m_pattern.size() : end;
      m_out.append(m_pattern.substr(i + 1, stop - i - 1));
      return stop == m_pattern.size() ? stop : stop + 1;
    }
    if (startsWithNoCase(m_pattern, i, "am/pm")) {
      m_out += m_t.tm_hour < 12 ? "am" : "pm";
      return i + 5;
    }
    if (startsWithNoCase(m_pattern, i, "a/p")) {
      m_out += m_t.tm_hour < 12 ? "a" : "p";
      return i + 3;
    }
    const std::size_t n = runLength(m_pattern, i);
    switch (std::tolower(static_cast<unsigned char>(c))) {
    case 'd': day(n); break;
    case 'm': month(n); break;
    // A run of one or two y's prints two digits (tm_year 124 prints "24"); three or more print the
    // full year ("2024").
    case 'y': m_out += n <= 2 ? number(m_t.tm_year % 100, 2) : number(m_t.tm_year + 1900, 4); break;
    case 'h': m_out += number(hour(), n >= 2 ? 2 : 1); m_afterHour = true; return i + n;
    case 'n': m_out += number(m_t.tm_min, n >= 2 ? 2 : 1); break;
    case 's': m_out += number(m_t.tm_sec, n >= 2 ? 2 : 1); break;
    // std::tm holds no milliseconds, so z always prints zeros.
    case 'z': m_out += n >= 3 ? "000" : "0"; break;
    default: m_out.append(m_pattern.substr(i, n)); break;
    }
    // Only a letter clears the flag: in "hh:mm" the colon keeps it, so "mm" prints minutes, while
    // in "hdm" the d clears it and the m prints the month.
    if (std::isalpha(static_cast<unsigned char>(c)))
      m_afterHour = false;
    return i + n;
  }

  void day(std::size_t n) {
    if (n <= 2)
      m_out += number(m_t.tm_mday, static_cast<int>(n));
    else if (n == 3)
      m_out += std::string(kDayNames[static_cast<std::size_t>(m_t.tm_wday)]).substr(0, 3);
    else
      m_out += kDayNames[static_cast<std::size_t>(m_t.tm_wday)];
  }

  void month(std::size_t n) {
    if (m_afterHour && n <= 2) {
      m_out += number(m_t.tm_min, static_cast<int>(n));
      return;
    }
    if (n <= 2)
      m_out += number(m_t.tm_mon + 1, static_cast<int>(n));
    else if (n == 3)
      m_out += std::string(kMonthNames[static_cast<std::size_t>(m_t.tm_mon)]).substr(0, 3);
    else
      m_out += kMonthNames[static_cast<std::size_t>(m_t.tm_mon)];
  }

  [[nodiscard]] int hour() const {
    if (!m_twelveHour)
      return m_t.tm_hour;
    // Hour 0 prints as 12 and hour 13 prints as 1.
    const int h = m_t.tm_hour % 12;
    return h == 0 ? 12 : h;
  }

  std::string_view m_pattern;
  const std::tm& m_t;
  std::string m_out;
  bool m_twelveHour = false;
  bool m_afterHour = false;
};

} // namespace

std::string FormatPrintDateTime(std::string_view pattern, std::time_t when) {
  std::tm t{};
  localtime_r(&when, &t);
  return Formatter(pattern, t).run();
}

} // namespace foliant
