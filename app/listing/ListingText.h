#pragma once
// How the listing shows the file system's bytes and times.

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <string_view>

#include "platform/fs/FileNameText.h"

namespace foliant {

// A file name or path as shown: its bytes decoded, none dropped.
[[nodiscard]] inline QString shownFileName(std::string_view bytes) {
  return QString::fromStdString(decodeFileName(bytes));
}

// A time (nanoseconds since the epoch) as local time in the system's short format.
[[nodiscard]] inline QString shortDateTimeText(std::int64_t ns) {
  const QDateTime time = QDateTime::fromMSecsSinceEpoch(ns / 1'000'000).toLocalTime();
  return QLocale::system().toString(time, QLocale::ShortFormat);
}

} // namespace foliant
