#pragma once
// The PDF command of the Dir Tree's report preview: the report's pages through the report
// PDF export, with the program's save dialog, messages and opener.

#include "report/IReportPdfExporter.h"
#include "report/pdfexport/TReportPdfExport.h"

namespace foliant {

class TDirTreePdfExporter final : public IReportPdfExporter {
public:
  explicit TDirTreePdfExporter(TReportPdfExportHooks hooks) : m_hooks(std::move(hooks)) {}

  bool ExportPdfFile(TGDIPages& report, const std::string& fileName, bool showErrorOnFailure, bool launchAfter) override;

private:
  TReportPdfExportHooks m_hooks;
};

} // namespace foliant
