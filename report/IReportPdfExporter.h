#pragma once
// Writing a finished report as a PDF file. The report engine does not know the PDF writer:
// the program sets an exporter on the report (TGDIPages::SetPdfExporter), and the preview
// window offers its PDF command only when one is set.

#include <string>

namespace foliant {

class TGDIPages;

class IReportPdfExporter {
public:
  virtual ~IReportPdfExporter() = default;

  // Writes the pages of `report` into `fileName`. An empty name asks the user for one (a
  // cancelled dialog returns false and shows nothing). With `showErrorOnFailure` a failure
  // is shown to the user; with `launchAfter` the written file is opened with its program.
  // True when the file was written.
  virtual bool ExportPdfFile(TGDIPages& report, const std::string& fileName, bool showErrorOnFailure, bool launchAfter) = 0;
};

} // namespace foliant
