#pragma once
// The main window's state flags that the listing, column and output handlers consult.
// One instance per main window; the initial values are those of a fresh start.

namespace foliant {

struct MainWindowState {
  // The next column rebuild first matches the standard column list to the list's columns.
  bool ColumnsFirstRun = true;
  // Set by "DELETE Settings": closing the window then ends the program.
  bool TerminateOnClose = false;
  // Listing and column handlers act only when it is true (from the end of window creation).
  bool ListingEnabled = false;
  // True between _ProcessCompleted and the next _ProcessStarted; option boxes and column
  // lists refuse changes while it is false.
  bool IsIdle = false;
  // Set by Stop (and by unticking Subfolders or Folder Sizes during a listing).
  bool StopRequested = false;
  // The next column rebuild applies all column lists to the list.
  bool ColumnsDirty = true;
  // The progress shown is a wait that closing the window ends (the wait for column values,
  // which the user may give up). CloseRequested says a close came while a progress showed:
  // it ends that wait, or the output's next background work, after which the window closes.
  bool CloseEndsWait = false;
  bool CloseRequested = false;
  // Started with an existing folder: the end of the first listing saves and closes.
  bool CommandLineRun = false;
  // The file list's reverse-sort flag after the last column-header click.
  bool SavedReverseSortOrder = false;
  // The help topic that F1 shows.
  int CurrentHelpContext = 0;
};

} // namespace foliant
