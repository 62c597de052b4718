/*
 * Sends the staging grid to print, preview, save or the clipboard, by the request's mode and
 * format. The constructor ties the RTF writer's overwrite question to the host and routes the RTF
 * and grid progress events into stepWork. writeInBackground runs a writer on the host's worker
 * with m_work set, so those events step that work; a cancelled worker becomes a WorkCancelled
 * throw, which writePreview and saveWith turn into Cancelled. Saves ask for the file before any
 * writer runs. PDF output is laid out into a TGDIPages report instead of being written by the
 * grid.
 */
#include "output/commands/TGridOutput.h"

#include "gridout/TCellGrid.h"
#include "output/commands/GridReport.h"
#include "output/commands/GridStyle.h"
#include "output/commands/IOutputHost.h"
#include "output/commands/OutputFiles.h"
#include "output/commands/OutputTexts.h"
#include "output/commands/ReportOutput.h"
#include "output/commands/XlsGridOutput.h"
#include "prefs/TCustomPrefs.h"
#include "report/TGDIPages.h"
#include "platform/print/Printer.h"
#include "report/pdfexport/TReportPdfExporter.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace foliant {
namespace {

namespace fs = std::filesystem;

// The RTF writer as the main window's layout sets it up.
void setUpRtfWriter(TGridRTFIO& rtf) {
  rtf.SetGridStartRow(0);
  rtf.SetGridStartCol(0);
  TGridRTFIOOptions& options = rtf.Options();
  options.ExportBackGround = true;
  options.ExportOverwrite = omAlways;
  options.ExportOverwriteMessage = "File already exists\rOk to overwrite ?";
  options.ExportShowInWord = true;
  options.ExportMsWordFeatures = true;
  options.ExportImages = false;
  options.ConvertHTML = false;
  options.ExportRTFCell = true;
}

// Puts a value back when the scope ends, however it ends.
template <class T>
class Restore {
public:
  Restore(T& target, T value) : m_target(target), m_value(value) {}
  // The destructor also runs while an exception such as WorkCancelled leaves the scope, so the
  // value is put back on every exit.
  ~Restore() { m_target = m_value; }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

private:
  T& m_target;
  T m_value;
};

} // namespace

TGridOutput::TGridOutput(TCellGrid& grid, IOutputHost& host) : m_grid(grid), m_host(host), m_rtf(&grid) {
  setUpRtfWriter(m_rtf);
  // Overwrite questions from the RTF writer go to the host's yes/no dialog.
  m_rtf.Events().OnConfirmOverwrite = [this](const std::string& question, const fs::path&) {
    return m_host.askYesNo(question);
  };
  // The RTF writer reports row numbers, which fits exportRtf's maximum of RowCount. The grid's
  // file progress is in percent, which fits textWriter's maximum of 100.
  m_rtf.Events().OnProgress = [this](int rowNum, int) { stepWork(rowNum); };
  m_grid.Events().OnFileProgress = [this](int percent) { stepWork(percent); };
}

void TGridOutput::stepWork(int position) {
  // Outside writeInBackground m_work is null, so progress events from any other write are ignored.
  if (m_work != nullptr)
    m_work->step(position);
}

void TGridOutput::writeInBackground(int maximum, const std::function<void()>& write) {
  const bool ended = m_host.runInBackground([&](TBackgroundWork& work) {
    // Declared before m_work is set, so m_work goes back to null when the worker returns or
    // throws, and no later event steps a finished work.
    const Restore<TBackgroundWork*> detach(m_work, nullptr);
    m_work = &work;
    work.start(maximum);
    write();
  });
  // Thrown when the host reports that the work did not end; writePreview or saveWith catch it, and
  // nothing was written.
  if (!ended)
    throw WorkCancelled();
}

char32_t TGridOutput::delimiter(const TCustomPrefs& prefs) {
  const char32_t d = GridDelimiter(prefs.Delimiter);
  // Stored in the grid's save options, which both SaveAsDelimitedText and PreviewFileName read.
  m_grid.SaveOptions().Delimiter = d;
  return d;
}

TOutputStatus TGridOutput::Run(const TOutputRequest& request, const TCustomPrefs& prefs) {
  switch (request.Mode) {
  case mdPrint:
    // The PDF format's pages print through the report engine, every other format as the grid.
    if (request.Format == fmtPDF)
      return gridToPdf(mdPrint, request, prefs);
    // Formats other than PDF print the grid directly through the host.
    m_host.printGrid(m_grid);
    return TOutputStatus::Done;
  case mdPreview: return PreviewGrid(request, prefs);
  case mdSave: return SaveGrid(request, prefs);
  case mdClipboard: return CopyGridToClipboard(request.Format);
  }
  // Reached only by a mode value outside the enum's named cases.
  throw std::invalid_argument("Unknown output mode " + std::to_string(static_cast<int>(request.Mode)));
}

TOutputStatus TGridOutput::CopyGridToClipboard(TOutputFormat format) {
  // Declining or failing the copy in the host gives Cancelled.
  return m_host.copyGridToClipboard(m_grid, format == fmtClipboardHTML) ? TOutputStatus::Done
                                                                        : TOutputStatus::Cancelled;
}

TGridOutput::Writer TGridOutput::textWriter(TOutputFormat format, const TCustomPrefs& prefs) {
  Writer write;
  switch (format) {
  case fmtDelimited:
    // Must run before writing, so the delimited writer uses the delimiter from the preferences.
    delimiter(prefs);
    write = [this](const fs::path& file) { m_grid.SaveAsDelimitedText(file, true); };
    break;
  case fmtHTML: write = [this](const fs::path& file) { m_grid.SaveAsHTML(file, false, true); }; break;
  case fmtFormattedText: write = [this](const fs::path& file) { m_grid.SaveAsFormattedText(file, true); }; break;
  default:
    throw std::invalid_argument("Output format " + std::to_string(static_cast<int>(format)) + " is no text format");
  }
  // The text writers step in percent of the rows.
  constexpr int kPercent = 100;
  // `write` is captured by value, so the returned writer keeps it after this function returns;
  // each call goes through the worker with a maximum of 100.
  return [this, write](const fs::path& file) { writeInBackground(kPercent, [&] { write(file); }); };
}

TOutputStatus TGridOutput::PreviewGrid(const TOutputRequest& request, const TCustomPrefs& prefs) {
  switch (request.Format) {
  case fmtDelimited:
  case fmtHTML:
  // textWriter runs before writePreview's body, so the grid's delimiter is already set when
  // PreviewFileName reads it.
  case fmtFormattedText: return writePreview(request.Format, textWriter(request.Format, prefs));
  case fmtRTF: {
    // A preview replaces the last one without asking; from then on saves ask.
    m_rtf.Options().ExportOverwrite = omAlways;
    // After the preview, on any exit, later RTF saves warn before overwriting. exportRtf's own
    // Restore is unwound first and puts back omAlways, and then this one sets omWarn.
    const Restore<TOverwriteMode> afterwards(m_rtf.Options().ExportOverwrite, omWarn);
    return writePreview(fmtRTF, [&](const fs::path& file) {
      // The throw lets writePreview's catch turn a declined or cancelled export into Cancelled.
      if (exportRtf(file, request, prefs) != TOutputStatus::Done)
        throw WorkCancelled();
    });
  }
  case fmtXLS:
    return writePreview(fmtXLS, [&](const fs::path& file) {
      // With the preview flag set, the XLS writer replaces the last preview file without asking.
      if (exportXls(file, true, prefs) != TOutputStatus::Done)
        throw WorkCancelled();
    });
  case fmtPDF: return gridToPdf(mdPreview, request, prefs);
  case fmtGridPrint: m_host.showGridPrintPreview(m_grid); return TOutputStatus::Done;
  case fmtClipboardText:
  // The clipboard formats have no preview; nothing is done and Done is returned.
  case fmtClipboardHTML: break;
  }
  return TOutputStatus::Done;
}

TOutputStatus TGridOutput::SaveGrid(const TOutputRequest& request, const TCustomPrefs& prefs) {
  const TOutputFormat format = request.Format;
  switch (format) {
  case fmtDelimited:
  case fmtHTML:
  case fmtFormattedText: {
    const Writer write = textWriter(format, prefs);
    // The file is asked for before write runs, so no grid cell is read while the host may still be
    // filling the grid.
    return saveWith(SaveDialogSpecFor(format, delimiter(prefs), request.Caption), [&](const fs::path& file) {
      write(file);
      return TOutputStatus::Done;
    });
  }
  case fmtRTF:
    return saveWith(SaveDialogSpecFor(format, delimiter(prefs), request.Caption),
                    [&](const fs::path& file) { return exportRtf(file, request, prefs); });
  case fmtXLS:
    return saveWith(SaveDialogSpecFor(format, delimiter(prefs), request.Caption),
                    [&](const fs::path& file) { return exportXls(file, false, prefs); });
  case fmtPDF: return gridToPdf(mdSave, request, prefs);
  // The clipboard and grid-print formats write no file; the result is Done.
  default: break;
  }
  return TOutputStatus::Done;
}

TOutputStatus TGridOutput::writePreview(TOutputFormat format, const Writer& write) {
  try {
    return WritePreviewFile(m_host, PreviewFileName(format, m_grid.SaveOptions().Delimiter), write);
  } catch (const WorkCancelled&) {
    return TOutputStatus::Cancelled;
  }
}

TOutputStatus TGridOutput::saveWith(const TSaveDialogRequest& saveRequest,
                                    const std::function<TOutputStatus(const fs::path&)>& write) {
  // An empty optional means the dialog was cancelled.
  const std::optional<fs::path> file = m_host.askSaveFileName(saveRequest);
  if (!file)
    return TOutputStatus::Cancelled;
  // Only WorkCancelled becomes Cancelled; other exceptions from the writer reach the caller.
  try {
    return write(*file);
  } catch (const WorkCancelled&) {
    return TOutputStatus::Cancelled;
  }
}

TOutputStatus TGridOutput::exportRtf(const fs::path& file, const TOutputRequest& request, const TCustomPrefs& prefs) {
  TGridRTFIOOptions& options = m_rtf.Options();
  // The preview is opened like every other preview; the writer only writes.
  options.ExportShowInWord = false;
  // Titled, headed and on paper as the PDF list is.
  options.Title = DirectoryReportTitle(request.Caption);
  options.PageHeader = prefs.HeaderStr;
  options.Footer = prefs.FooterStr;
  options.Paper = rtfPaper();
  // Asked here, on the window's thread; the document is written on a worker.
  if (m_rtf.MayWrite(file) != TRTFExportResult::Written)
    return TOutputStatus::Cancelled;
  // Keeps the current overwrite mode and puts it back afterwards. Meanwhile omAlways stops the
  // worker from asking again, because MayWrite already asked on the window's thread.
  const Restore<TOverwriteMode> afterwards(options.ExportOverwrite, options.ExportOverwrite);
  options.ExportOverwrite = omAlways;
  TRTFExportResult result = TRTFExportResult::Written;
  // If the work is cancelled, writeInBackground throws and the return below is skipped.
  writeInBackground(m_grid.RowCount(), [&] { result = m_rtf.ExportToRtf(file); });
  return result == TRTFExportResult::Written ? TOutputStatus::Done : TOutputStatus::Cancelled;
}

TRTFPage TGridOutput::rtfPaper() {
  // 1440 twips per inch over 25.4 mm per inch, about 56.69. A4's 210 × 297 mm gives
  // lround(11905.5) = 11906 by lround(16837.8) = 16838 twips.
  constexpr double kTwipsPerMm = 1440 / 25.4;
  PaperDimensions paper = paperDimensions(UserLocalePaperSize());
  if (const Printer* printer = m_host.reportPrinter()) {
    const PrinterCaps caps = printer->caps();
    // Shorter side as width, whatever the printer's orientation: a printer reporting 297 × 210 mm
    // gives 210 × 297.
    paper = {std::min(caps.paperWidthMm(), caps.paperHeightMm()), std::max(caps.paperWidthMm(), caps.paperHeightMm())};
  }
  return TRTFPage::Upright(static_cast<int>(std::lround(paper.widthMm * kTwipsPerMm)),
                           static_cast<int>(std::lround(paper.heightMm * kTwipsPerMm)));
}

TOutputStatus TGridOutput::exportXls(const fs::path& file, bool preview, const TCustomPrefs& prefs) {
  const TXlsOutputRequest request{.Preview = preview, .ShowGridLines = prefs.ShowGrid};
  // A false result from ExportGridToXls, such as a declined overwrite or a cancelled worker, gives
  // Cancelled.
  return ExportGridToXls(m_grid, file, request, m_host) ? TOutputStatus::Done : TOutputStatus::Cancelled;
}

TOutputStatus TGridOutput::gridToPdf(TOutputMode mode, const TOutputRequest& request, const TCustomPrefs& prefs) {
  std::optional<fs::path> file;
  // Only a save asks for a file; print and preview keep the pages in memory.
  if (mode == mdSave) {
    file = m_host.askSaveFileName(SaveDialogSpecFor(fmtPDF, m_grid.SaveOptions().Delimiter, request.Caption));
    if (!file)
      return TOutputStatus::Cancelled;
  }
  TGDIPages report(m_host.reportPrinter());
  AttachReportHost(report, m_host);
  const TGridReportRequest layout{request.Caption, request.ShowHeaders, request.FooterDateTime};
  if (mode == mdSave) {
    // The file is written page by page as the layout goes, so no list is too long to keep:
    // a first run counts the pages for "Page i of N". Progress goes once over both runs.
    const int rows = m_grid.RowCount();
    const bool written = SaveLaidOutReportPdf(
        report, m_host, *file, 2 * rows,
        [&](TGDIPages& pages, bool countingRun, const std::function<void(int)>& step) {
          // Each run's layout position is halved. The counting run fills the first `rows` steps
          // and the writing run the next `rows`. With rows = 100, position 50 steps to 25 in the
          // counting run and to 125 in the writing run.
          LayOutGridReport(pages, m_grid, prefs, layout,
                           [&](int position) { step((countingRun ? 0 : rows) + position / 2); });
        });
    return written ? TOutputStatus::Done : TOutputStatus::Cancelled;
  }
  // The layout of a long list (its columns measured over every row, then its pages) runs
  // away from the window, moving a progress of its own: the fill's stands at its end. The
  // pages are the window's again for the preview or the print.
  if (!m_host.runInBackground([&](TBackgroundWork& work) {
        // std::max keeps the maximum at zero for an empty grid, where (0 - 1) * 2 would be -2.
        work.start(std::max(0, (m_grid.RowCount() - 1) * 2));
        LayOutGridReport(report, m_grid, prefs, layout, [&work](int position) { work.step(position); });
      }))
    return TOutputStatus::Cancelled;
  // A failed or cancelled print gives Cancelled.
  if (mode == mdPrint)
    return report.PrintPageRange(-1, -1) ? TOutputStatus::Done : TOutputStatus::Cancelled;
  report.ShowPreview();
  return TOutputStatus::Done;
}

} // namespace foliant
