#pragma once
// What a directory summary report takes from the main window besides the grid and the
// preferences.

#include "output/summary/DirectorySummary.h"

#include <string>
#include <vector>

namespace foliant {

struct TSummaryReportRequest {
  // The main window's header text: the title is this + " Directory", and the save dialog
  // offers it as the file name.
  std::string Caption;
  // The status-bar summary of the last listing, printed after "TOTAL: ".
  std::string StatusText;
  // What that listing left out because the disk did not answer, as the status bar said it;
  // printed under the total when there is any.
  std::string UnansweredNote;
  // The current date and time as the footer shows them (the user's short date and long
  // time); printed when the preferences ask for the date.
  std::string DateTime;
  // The text report's column captions and rule lines ("Show Column Headers"); the report
  // pages always show the captions.
  bool ShowHeaders = true;
  TSummaryScope Scope;
};

// The lines under the total that say what the report could not learn from the disk: what the
// listing left out, then the folders whose subfolders the disk did not give.
inline std::vector<std::string> UnansweredNotes(const TDirectorySummary& summary, const TSummaryReportRequest& request) {
  std::vector<std::string> notes;
  if (!request.UnansweredNote.empty())
    notes.push_back(request.UnansweredNote);
  if (summary.UnansweredFolders > 0)
    notes.push_back(summary.UnansweredLine());
  return notes;
}

} // namespace foliant
