/*
 * Sends the preview's report pages through a new TReportPdfExport with default options and the
 * stored hooks, returning whether a file was written.
 */
#include "output/dirtree/TDirTreePdfExporter.h"

namespace foliant {

bool TDirTreePdfExporter::ExportPdfFile(TGDIPages& report, const std::string& fileName, bool showErrorOnFailure,
                                        bool launchAfter) {
  // Every result whose Written() is false, whatever its status, comes back as plain false.
  return TReportPdfExport(report, {}, m_hooks).ExportPdfFile(fileName, showErrorOnFailure, launchAfter).Written();
}

} // namespace foliant
