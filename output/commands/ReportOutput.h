#pragma once
// What the list outputs and the reports do alike once their content is ready: a report
// tied to the window's printer, dialogs and PDF writer; report pages saved as a PDF file
// (failures never taken for success); a preview file written into the private temporary
// folder and opened with its program.

#include "output/commands/TGridOutput.h"

#include <filesystem>
#include <functional>
#include <string>

namespace foliant {

class IOutputHost;
class TGDIPages;

// Hands the report the host's preview window, print dialog and PDF exporter, and the
// program's title for print jobs.
void AttachReportHost(TGDIPages& report, IOutputHost& host);

// Exports the finished pages to `file`, away from the window (IOutputHost::runInBackground),
// one progress step per page. True when written, false when the user cancelled (no file
// made, an existing file kept). Throws std::runtime_error with the exporter's reason when
// the file was not written (an existing file then stays as it was).
bool SaveReportPdf(TGDIPages& report, IOutputHost& host, const std::filesystem::path& file);

// Lays the report out through `layOut` twice (counting, then writing each page into
// `file` as it is finished: memory flat in the page count) and saves it, all away from the
// window; `layOut` moves the progress through `step` (positions 0..progressMaximum over
// both runs). Returns and throws as SaveReportPdf.
using TLaidOutReport =
    std::function<void(TGDIPages& report, bool countingRun, const std::function<void(int position)>& step)>;
bool SaveLaidOutReportPdf(TGDIPages& report, IOutputHost& host, const std::filesystem::path& file,
                          int progressMaximum, const TLaidOutReport& layOut);

// Writes "<fileName>" in the host's temporary folder through `write` and opens it with its
// program. A file that cannot be opened is reported ("Unable to create preview" and the
// system's reason) and gives Failed. Throws when there is no private temporary folder, and
// passes on what `write` throws.
TOutputStatus WritePreviewFile(IOutputHost& host, const std::string& fileName,
                               const std::function<void(const std::filesystem::path& file)>& write);

} // namespace foliant
