#include "app/listing/TDateTimeTexts.h"

#include <QDateTime>

#include <algorithm>

namespace foliant {
namespace {

constexpr int kMinutesPerDay = 24 * 60;

// Milliseconds as the listing has always converted them (toward zero), then whole seconds
// as local time works with them (toward minus infinity).
std::int64_t millisecondsOf(std::int64_t ns) { return ns / 1'000'000; }

std::time_t secondsOf(std::int64_t ms) { return static_cast<std::time_t>(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000)); }

// A probe second whose two digits are easy to find in a time text.
constexpr int kProbeSecond = 37;

// Calls `each` for every run of one pattern letter outside quoted text; what it returns
// replaces the run.
template <class Each>
QString mapLetterRuns(const QString& pattern, Each each) {
  QString out;
  bool quoted = false;
  for (qsizetype i = 0; i < pattern.size();) {
    const QChar c = pattern[i];
    if (c == QLatin1Char('\'')) {
      quoted = !quoted;
      out += c;
      ++i;
      continue;
    }
    qsizetype run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    out += quoted || !c.isLetter() ? pattern.mid(i, run) : each(c, run);
    i += run;
  }
  return out;
}

// The locale's short date with the century: a two-digit year loses what a file list of
// decades needs ("dd.MM.yy" becomes "dd.MM.yyyy").
QString dateFormatOf(const QLocale& locale) {
  return mapLetterRuns(locale.dateFormat(QLocale::ShortFormat), [](QChar c, qsizetype run) {
    return c == QLatin1Char('y') && run == 2 ? QStringLiteral("yyyy") : QString(run, c);
  });
}

// The locale's long time (it keeps the seconds) without its time zone, which the list's
// local times do not need: "HH:mm:ss t" becomes "HH:mm:ss".
QString timeFormatOf(const QLocale& locale) {
  QString format = mapLetterRuns(locale.timeFormat(QLocale::LongFormat), [](QChar c, qsizetype run) {
    return c == QLatin1Char('t') ? QString() : QString(run, c);
  });
  format.remove(QStringLiteral("()"));
  while (format.contains(QStringLiteral("  "))) format.replace(QStringLiteral("  "), QStringLiteral(" "));
  return format.trimmed();
}

} // namespace

TDateTimeTexts::TDateTimeTexts(QLocale locale)
    : m_locale(std::move(locale)), m_dateFormat(dateFormatOf(m_locale)), m_timeFormat(timeFormatOf(m_locale)) {
  m_timeShowsSeconds = m_timeFormat.contains(QLatin1Char('s'));
  m_cached = splitMatchesFullText();
}

QString TDateTimeTexts::formatOf(const QLocale& locale) {
  return dateFormatOf(locale) + QLatin1Char(' ') + timeFormatOf(locale);
}

QString TDateTimeTexts::fullText(std::int64_t ns, const QLocale& locale) {
  const QDateTime time = QDateTime::fromMSecsSinceEpoch(millisecondsOf(ns)).toLocalTime();
  return locale.toString(time, formatOf(locale));
}

QString TDateTimeTexts::fullText(TFileTime time, const QLocale& locale, bool asWritten) {
  const QDateTime utc = QDateTime::fromSecsSinceEpoch(time.seconds, Qt::UTC);
  return locale.toString(asWritten ? utc : utc.toLocalTime(), formatOf(locale));
}

// The parts are trusted only when they give the full text for times across the year (both
// sides of a daylight-saving change) and the day: a locale whose texts change with the
// context is made the slow way.
bool TDateTimeTexts::splitMatchesFullText() const {
  const std::int64_t probes[] = {0, 946'684'799, 1'690'000'000 + 13 * 3600 + 7 * 60 + 9, 1'700'000'000};
  for (const std::int64_t seconds : probes) {
    const std::int64_t ns = seconds * 1'000'000'000;
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(millisecondsOf(ns)).toLocalTime();
    const QString split = m_locale.toString(time.date(), m_dateFormat) + QLatin1Char(' ') +
                          m_locale.toString(time.time(), m_timeFormat);
    if (split != fullText(ns, m_locale)) return false;
  }
  return true;
}

const std::string& TDateTimeTexts::dayText(const std::tm& local) const {
  const int year = local.tm_year + 1900;
  const std::int32_t key = year * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
  auto it = m_days.find(key);
  if (it == m_days.end())
    it = m_days.emplace(key, m_locale.toString(QDate(year, local.tm_mon + 1, local.tm_mday), m_dateFormat).toStdString())
             .first;
  return it->second;
}

const TDateTimeTexts::MinuteText& TDateTimeTexts::minuteText(int hour, int minute) const {
  if (m_minutes.empty()) m_minutes.resize(kMinutesPerDay);
  MinuteText& made = m_minutes[static_cast<std::size_t>(hour * 60 + minute)];
  if (!made.text.empty()) return made;
  made.text = m_locale.toString(QTime(hour, minute, 0), m_timeFormat).toStdString();
  if (m_timeShowsSeconds) {
    // The seconds' digits are where the texts of second 0 and of the probe second differ,
    // when that is all they differ in ("00" against "37").
    const std::string probe = m_locale.toString(QTime(hour, minute, kProbeSecond), m_timeFormat).toStdString();
    const std::size_t at = made.text.size() == probe.size()
                               ? static_cast<std::size_t>(std::mismatch(made.text.begin(), made.text.end(), probe.begin()).first -
                                                          made.text.begin())
                               : std::string::npos;
    if (at != std::string::npos && at + 2 <= made.text.size() && made.text.compare(at, 2, "00") == 0 && probe.compare(at, 2, "37") == 0 &&
        made.text.compare(at + 2, std::string::npos, probe, at + 2) == 0)
      made.secondsAt = at;
  }
  return made;
}

void TDateTimeTexts::appendUtf8(std::int64_t ns, std::string& out) const {
  appendSeconds(secondsOf(millisecondsOf(ns)), out);
}

void TDateTimeTexts::appendUtf8(TFileTime time, std::string& out) const {
  appendSeconds(static_cast<std::time_t>(time.seconds), out);
}

void TDateTimeTexts::appendWallClockUtf8(std::int64_t ns, std::string& out) const {
  appendSeconds(secondsOf(millisecondsOf(ns)), out, true);
}

void TDateTimeTexts::appendSeconds(std::time_t seconds, std::string& out, bool asWritten) const {
  std::tm local {};
  const bool converted = asWritten ? gmtime_r(&seconds, &local) != nullptr : localtime_r(&seconds, &local) != nullptr;
  const bool usable = m_cached && converted && local.tm_year + 1900 >= 1 &&
                      local.tm_year + 1900 <= 9999 && local.tm_sec <= 59;
  const MinuteText* time = usable ? &minuteText(local.tm_hour, local.tm_min) : nullptr;
  if (time == nullptr || (m_timeShowsSeconds && time->secondsAt == std::string::npos)) {
    out += fullText(TFileTime{static_cast<std::int64_t>(seconds), 0}, m_locale, asWritten).toStdString();
    return;
  }
  out += dayText(local);
  out += ' ';
  const std::size_t timeStart = out.size();
  out += time->text;
  if (m_timeShowsSeconds) {
    out[timeStart + time->secondsAt] = static_cast<char>('0' + local.tm_sec / 10);
    out[timeStart + time->secondsAt + 1] = static_cast<char>('0' + local.tm_sec % 10);
  }
}

QString TDateTimeTexts::text(std::int64_t ns) const {
  std::string utf8;
  appendUtf8(ns, utf8);
  return QString::fromStdString(utf8);
}

} // namespace foliant
