/*
 * Keeps one process-wide settings object that starts as the C locale; setting it copies the given
 * values, then fills empty AM/PM designators.
 */
#include "xlsAdapter/base/XlsFormatSettings.h"

namespace foliant {
namespace {

TXlsFormatSettings& Current() {
  static TXlsFormatSettings settings = TXlsFormatSettings::CLocale();
  return settings;
}

} // namespace

// Returns a reference, so holders see later SetFormatSettings changes.
const TXlsFormatSettings& GetFormatSettings() { return Current(); }

void SetFormatSettings(const TXlsFormatSettings& settings) {
  Current() = settings;
  EnsureAmPmStrings(Current());
}

void EnsureAmPmStrings(TXlsFormatSettings& settings) {
  if (settings.TimeAMString.empty()) {
    settings.TimeAMString = "AM";
  }
  if (settings.TimePMString.empty()) {
    settings.TimePMString = "PM";
  }
}

} // namespace foliant
