/*
 * Adapts the engine's exporter interface to the PDF export. Every call builds a fresh
 * TReportPdfExport over the report with the stored options and hooks, so options set through
 * SetOptions apply from the next export on.
 */
#include "report/pdfexport/TReportPdfExporter.h"

namespace foliant {

bool TReportPdfExporter::ExportPdfFile(TGDIPages& report, const std::string& fileName, bool showErrorOnFailure,
                                       bool launchAfter) {
  // The name converts to a filesystem path, and the whole result is reduced to whether a file was
  // written.
  return Export(report, fileName, showErrorOnFailure, launchAfter).Written();
}

TReportPdfExportResult TReportPdfExporter::Export(TGDIPages& report, const std::filesystem::path& fileName,
                                                  bool showErrorOnFailure, bool launchAfter) {
  return TReportPdfExport(report, m_options, m_hooks).ExportPdfFile(fileName, showErrorOnFailure, launchAfter);
}

TReportPdfExportResult TReportPdfExporter::ExportLaidOut(TGDIPages& report, const std::filesystem::path& fileName,
                                                         const TReportPdfExport::LayOut& layOut,
                                                         bool showErrorOnFailure, bool launchAfter) {
  return TReportPdfExport(report, m_options, m_hooks)
      .ExportLaidOutPdfFile(fileName, layOut, showErrorOnFailure, launchAfter);
}

} // namespace foliant
