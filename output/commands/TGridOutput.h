#pragma once
// What follows the grid fill: the staging grid printed, previewed, saved or copied to the
// clipboard in the format the command chose.
//
// Preview: delimited text, HTML, formatted text and RTF are written to "FoliantTemp" + the
// format's extension in the private temporary folder (through a temporary file and a
// rename, so a link planted under that name is replaced, never followed) and opened with
// the desktop's program; PDF shows the report preview window and writes no file; the grid
// print format opens the print preview window.
// Save: the save dialog with the format's name, filter and extension, then the writer. The
// host may still be filling the grid while it asks for the file (a save of the file list):
// nothing reads the grid's cells before askSaveFileName has returned.
//
// Failures: a writer that fails throws (its exception names the file and the reason; an
// existing file is left as it was); the caller reports it. A preview that cannot be opened
// is reported here ("Unable to create preview" and the system's reason) and gives Failed.

#include "output/commands/BackgroundWork.h"
#include "output/commands/OutputCodes.h"
#include "rtf/TGridRTFIO.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace foliant {

class IOutputHost;
class TCellGrid;
class TCustomPrefs;
struct TSaveDialogRequest;

enum class TOutputStatus : std::uint8_t {
  Done,         // printed, shown, written or copied
  Cancelled,    // a dialog was cancelled or replacing a file declined: nothing written
  Failed,       // a preview could not be opened; the user has been told
  NotAvailable, // nothing done: the window's preferences are not there yet
};

struct TOutputRequest {
  TOutputFormat Format = fmtDelimited;
  TOutputMode Mode = mdSave;
  // The main window's header text: the name the save dialog offers and the title of the
  // PDF and RTF documents.
  std::string Caption;
  // Grid row 0 is a header row ("Show Column Headers").
  bool ShowHeaders = true;
  // The PDF footer's date and time.
  std::string FooterDateTime;
};

class TGridOutput {
public:
  // `grid` and `host` must outlive the object. Sets the grid's file-progress event.
  TGridOutput(TCellGrid& grid, IOutputHost& host);

  // By the request's mode: print, preview, save, or copy to the clipboard.
  TOutputStatus Run(const TOutputRequest& request, const TCustomPrefs& prefs);
  TOutputStatus PreviewGrid(const TOutputRequest& request, const TCustomPrefs& prefs);
  TOutputStatus SaveGrid(const TOutputRequest& request, const TCustomPrefs& prefs);
  // Copies the grid as text, or as HTML for fmtClipboardHTML.
  TOutputStatus CopyGridToClipboard(TOutputFormat format);

  // The RTF writer's options as the main window keeps them between outputs. An RTF save
  // replaces an existing file without a second question until the first RTF preview, and
  // asks after it.
  [[nodiscard]] TGridRTFIOOptions& RtfOptions() { return m_rtf.Options(); }

private:
  using Writer = std::function<void(const std::filesystem::path& file)>;
  // Runs `write` through the host's runInBackground, the writers' progress (0..maximum) as
  // its steps. Throws WorkCancelled when the user cancelled it: nothing was written.
  void writeInBackground(int maximum, const std::function<void()>& write);
  void stepWork(int position);
  TOutputStatus writePreview(TOutputFormat format, const Writer& write);
  TOutputStatus saveWith(const TSaveDialogRequest& saveRequest, const std::function<TOutputStatus(const std::filesystem::path&)>& write);
  [[nodiscard]] Writer textWriter(TOutputFormat format, const TCustomPrefs& prefs);
  TOutputStatus exportRtf(const std::filesystem::path& file, const TOutputRequest& request, const TCustomPrefs& prefs);
  // The paper of the printer picked in Print Setup, else the user's locale's.
  [[nodiscard]] TRTFPage rtfPaper();
  TOutputStatus exportXls(const std::filesystem::path& file, bool preview, const TCustomPrefs& prefs);
  TOutputStatus gridToPdf(TOutputMode mode, const TOutputRequest& request, const TCustomPrefs& prefs);
  // Sets the grid's delimiter from the preferences and returns it.
  char32_t delimiter(const TCustomPrefs& prefs);

  TCellGrid& m_grid;
  IOutputHost& m_host;
  TGridRTFIO m_rtf;
  // The work writing on the host's worker, while it runs.
  TBackgroundWork* m_work = nullptr;
};

} // namespace foliant
