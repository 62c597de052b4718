#pragma once
// The listing's times as texts: local time in a locale's short date (with a four-digit
// year) and long time (with seconds, without a time zone), as QLocale writes them: the
// locale chooses the order and the separators, not the precision. A list of 10^5 files asks for one text per row; a full conversion
// costs a time-zone check (a stat of /etc/localtime) and a format run each time, so the
// date part is made once per day and the time part once per minute of the day (a format
// with seconds puts their two digits into the minute's text).
//
// One instance serves one thread; the time zone is read when it is made (a new listing
// makes a new one).

#include <QLocale>
#include <QString>

#include <cstdint>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/TimeNs.h"

namespace foliant {

class TDateTimeTexts {
public:
  explicit TDateTimeTexts(QLocale locale = QLocale::system());

  // The text of `ns` (nanoseconds since the epoch, UTC) in local time.
  [[nodiscard]] QString text(std::int64_t ns) const;
  // The same text as UTF-8, appended to `out`.
  void appendUtf8(std::int64_t ns, std::string& out) const;
  // A file system's time, whatever its year.
  void appendUtf8(TFileTime time, std::string& out) const;
  // A time written without a zone (`ns` reckoned as if it were UTC), as written.
  void appendWallClockUtf8(std::int64_t ns, std::string& out) const;

  // The text made the slow way, with no cache: what every text must equal.
  [[nodiscard]] static QString fullText(std::int64_t ns, const QLocale& locale);
  [[nodiscard]] static QString fullText(TFileTime time, const QLocale& locale, bool asWritten = false);
  // The date-time pattern of the texts ("dd.MM.yyyy HH:mm:ss" for German).
  [[nodiscard]] static QString formatOf(const QLocale& locale);

private:
  // The time part of one minute of the day; with seconds shown, where their digits go.
  struct MinuteText {
    std::string text;                        // empty: not made yet
    std::size_t secondsAt = std::string::npos; // npos: the seconds cannot be put in
  };
  [[nodiscard]] bool splitMatchesFullText() const;
  // `asWritten`: the seconds are a wall-clock time reckoned as UTC, shown without conversion.
  void appendSeconds(std::time_t seconds, std::string& out, bool asWritten = false) const;
  [[nodiscard]] const std::string& dayText(const std::tm& local) const;
  [[nodiscard]] const MinuteText& minuteText(int hour, int minute) const;

  QLocale m_locale;
  QString m_dateFormat;
  QString m_timeFormat;
  bool m_timeShowsSeconds = false;
  bool m_cached = false;  // the date and time parts joined give the locale's text
  mutable std::unordered_map<std::int32_t, std::string> m_days;  // key: y * 10000 + m * 100 + d
  mutable std::vector<MinuteText> m_minutes;                     // by minute of the day
};

} // namespace foliant
