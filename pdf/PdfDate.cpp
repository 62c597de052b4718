/*
 * Converts TPdfDateTime to and from the "D:" plus fourteen-digit form, and to the ISO-style text.
 * Now and FromTime take local time through localtime_r, to the second.
 */
#include "pdf/PdfDate.h"

#include "pdf/EPdfError.h"

#include <cstdio>

namespace foliant {
namespace {

// Reads count decimal digits starting at at, throwing on any non-digit. The caller must make sure
// the range lies inside s.
int digits(std::string_view s, std::size_t at, std::size_t count) {
  int v = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (s[i] < '0' || s[i] > '9') throw EPdfInvalidValue("invalid PDF date \"" + std::string(s) + "\"");
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

} // namespace

TPdfDateTime TPdfDateTime::Now() { return FromTime(std::time(nullptr)); }

TPdfDateTime TPdfDateTime::FromTime(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm counts years from 1900 and months from 0; both are moved to calendar numbers here.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string DateTimeToPdfDate(const TPdfDateTime& d) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "D:%04d%02d%02d%02d%02d%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
  return buf;
}

TPdfDateTime PdfDateToDateTime(std::string_view text) {
  // The length check comes first, so the digits calls below stay inside the text.
  if (text.size() != 16 || text.substr(0, 2) != "D:") throw EPdfInvalidValue("invalid PDF date \"" + std::string(text) + "\"");
  TPdfDateTime d{digits(text, 2, 4), digits(text, 6, 2), digits(text, 8, 2),
                 digits(text, 10, 2), digits(text, 12, 2), digits(text, 14, 2)};
  // The day is checked only against 1..31, not against the length of its month.
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.hour >= 24 || d.minute >= 60 || d.second >= 60)
    throw EPdfInvalidValue("invalid PDF date \"" + std::string(text) + "\"");
  return d;
}

std::string DateTimeToIso(const TPdfDateTime& d) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
  return buf;
}

} // namespace foliant
