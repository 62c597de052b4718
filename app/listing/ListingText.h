#pragma once
// How the listing shows the file system's bytes and times.

#include <QLocale>
#include <QString>

#include <cstdint>
#include <string_view>

#include "app/listing/TDateTimeTexts.h"
#include "platform/fs/FileNameText.h"

namespace foliant {

// A file name or path as shown: its bytes decoded, none dropped.
[[nodiscard]] inline QString shownFileName(std::string_view bytes) {
  return QString::fromStdString(decodeFileName(bytes));
}

// A time (nanoseconds since the epoch) as local time in the system's short format. Lists
// of many rows keep a TDateTimeTexts instead.
[[nodiscard]] inline QString shortDateTimeText(std::int64_t ns) { return TDateTimeTexts::fullText(ns, QLocale::system()); }

} // namespace foliant
