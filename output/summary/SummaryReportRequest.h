#pragma once
// What a directory summary report takes from the main window besides the grid and the
// preferences.

#include "output/summary/DirectorySummary.h"

#include <string>

namespace foliant {

struct TSummaryReportRequest {
  // The main window's header text: the title is this + " Directory", and the save dialog
  // offers it as the file name.
  std::string Caption;
  // The status-bar summary of the last listing, printed after "TOTAL: ".
  std::string StatusText;
  // The current date and time as the footer shows them (the user's short date and long
  // time); printed when the preferences ask for the date.
  std::string DateTime;
  // The text report's column captions and rule lines ("Show Column Headers"); the report
  // pages always show the captions.
  bool ShowHeaders = true;
  TSummaryScope Scope;
};

} // namespace foliant
