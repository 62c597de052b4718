#include "output/summary/TSummaryReport.h"

#include "gridout/TCellGrid.h"
#include "output/commands/IOutputHost.h"
#include "output/commands/OutputFiles.h"
#include "output/commands/ReportOutput.h"
#include "output/summary/DirectorySummary.h"
#include "output/summary/SummaryReportPages.h"
#include "output/summary/SummaryReportRequest.h"
#include "output/summary/SummaryReportText.h"
#include "prefs/TCustomPrefs.h"
#include "report/TGDIPages.h"

#include <optional>
#include <stdexcept>
#include <vector>

namespace foliant {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTextPreviewFileName = "FoliantTemp.txt";

} // namespace

TSaveDialogRequest SummaryPdfDialogSpec(const std::string& caption) {
  return {caption, "pdf", "Acrobat File|*.pdf|All Files|*", 0};
}

TSaveDialogRequest SummaryTextDialogSpec(const std::string& caption) {
  return {caption, "txt", "Text File|*.txt|All Files|*", 0};
}

std::optional<TDirectorySummary> TSummaryReport::summarize(const TSummaryScope& scope) {
  // The fill has brought the progress to its end: the sort and the sections, as many as
  // folders, each move it anew. Both run away from the window, which stays painted and
  // offers to cancel them; the grid changes only between them, here.
  std::vector<int> order;
  if (!m_host.runInBackground([&](TBackgroundWork& work) {
        work.start(m_grid.RowCount() - m_grid.FixedRows());
        order = FolderRowOrder(m_grid, [&](int rows) { work.step(rows); });
      }))
    return std::nullopt;
  m_grid.ReorderRows(order);
  std::optional<TDirectorySummary> summary;
  if (!m_host.runInBackground([&](TBackgroundWork& work) {
        // A folder on a share that stopped answering costs the user no more than a Cancel.
        summary = SummarizeFolderOrderedGrid(
            m_grid, scope,
            [&](int sections, int total) {
              if (sections == 0)
                work.start(total);
              else
                work.step(sections);
            },
            TSubfolderAsk{&work.stopFlag(), {}});
      }))
    return std::nullopt;
  return summary;
}

TOutputStatus TSummaryReport::Run(TReportAction action, const TSummaryReportRequest& request,
                                  const TCustomPrefs& prefs) {
  switch (action) {
  case raPDFPreview: return PdfDirectoryReport(mdPreview, request, prefs);
  case raPDFSave: return PdfDirectoryReport(mdSave, request, prefs);
  case raTextPreview: return TextDirectoryReport(mdPreview, request, prefs);
  case raTextSave: return TextDirectoryReport(mdSave, request, prefs);
  }
  throw std::invalid_argument("Unknown report command " + std::to_string(static_cast<int>(action)));
}

TOutputStatus TSummaryReport::PdfDirectoryReport(TOutputMode mode, const TSummaryReportRequest& request,
                                                 const TCustomPrefs& prefs) {
  std::optional<fs::path> file;
  if (mode == mdSave && !(file = m_host.askSaveFileName(SummaryPdfDialogSpec(request.Caption))))
    return TOutputStatus::Cancelled;
  TSummaryReportRequest pages = request;
  pages.ShowHeaders = true;
  const std::optional<TDirectorySummary> summary = summarize(pages.Scope);
  if (!summary)
    return TOutputStatus::Cancelled;
  TGDIPages report(m_host.reportPrinter());
  AttachReportHost(report, m_host);
  // Laying out the pages of a long list takes a while: it runs away from the window too,
  // the progress starting again for it; the report is the window's again once it is done.
  if (!m_host.runInBackground([&](TBackgroundWork& work) {
        work.start(SummaryReportLineCount(*summary));
        LayOutSummaryReport(report, m_grid, *summary, prefs, pages, [&](int lines) { work.step(lines); });
      }))
    return TOutputStatus::Cancelled;
  if (mode == mdSave)
    return SaveReportPdf(report, m_host, *file) ? TOutputStatus::Done : TOutputStatus::Cancelled;
  report.ShowPreview();
  return TOutputStatus::Done;
}

TOutputStatus TSummaryReport::TextDirectoryReport(TOutputMode mode, const TSummaryReportRequest& request,
                                                  const TCustomPrefs& prefs) {
  std::optional<fs::path> file;
  if (mode == mdSave && !(file = m_host.askSaveFileName(SummaryTextDialogSpec(request.Caption))))
    return TOutputStatus::Cancelled;
  const std::optional<TDirectorySummary> summary = summarize(request.Scope);
  if (!summary)
    return TOutputStatus::Cancelled;
  // Writing the text of a long list takes a while too: away from the window, a section a step.
  bool written = false;
  const auto write = [&](const fs::path& target) {
    written = m_host.runInBackground([&](TBackgroundWork& work) {
      work.start(static_cast<int>(summary->Sections.size()));
      SaveSummaryText(target, m_grid, *summary, prefs, request, [&](int sections) { work.step(sections); });
    });
    if (!written)
      throw WorkCancelled();
  };
  try {
    if (mode == mdSave) {
      write(*file);
      return TOutputStatus::Done;
    }
    return WritePreviewFile(m_host, kTextPreviewFileName, write);
  } catch (const WorkCancelled&) {
    return TOutputStatus::Cancelled;
  }
}

} // namespace foliant
