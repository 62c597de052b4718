#pragma once
// The PDF export of the program's reports as the report engine's exporter: the report
// previews' "PDF Export" command (list and Dir Tree) and the PDF save of the list write
// through it, with the program's export options and the GUI's save dialog, message box and
// opener.

#include "report/IReportPdfExporter.h"
#include "report/pdfexport/TReportPdfExport.h"

#include <filesystem>
#include <string>

namespace foliant {

class TReportPdfExporter final : public IReportPdfExporter {
public:
  explicit TReportPdfExporter(TReportPdfExportOptions options = {}, TReportPdfExportHooks hooks = {})
      : m_options(std::move(options)), m_hooks(std::move(hooks)) {}

  [[nodiscard]] const TReportPdfExportOptions& Options() const { return m_options; }
  void SetOptions(TReportPdfExportOptions options) { m_options = std::move(options); }
  [[nodiscard]] TReportPdfExportHooks& Hooks() { return m_hooks; }

  // The preview's command: true when the file was written.
  bool ExportPdfFile(TGDIPages& report, const std::string& fileName, bool showErrorOnFailure, bool launchAfter) override;
  // The same with the whole result, for callers that report failures themselves.
  [[nodiscard]] TReportPdfExportResult Export(TGDIPages& report, const std::filesystem::path& fileName,
                                              bool showErrorOnFailure, bool launchAfter);

  // A report laid out twice, its pages written as they are finished (see
  // TReportPdfExport::ExportLaidOutPdfFile).
  [[nodiscard]] TReportPdfExportResult ExportLaidOut(TGDIPages& report, const std::filesystem::path& fileName,
                                                     const TReportPdfExport::LayOut& layOut, bool showErrorOnFailure,
                                                     bool launchAfter);

private:
  TReportPdfExportOptions m_options;
  TReportPdfExportHooks m_hooks;
};

} // namespace foliant
