#pragma once
// The report PDF export options that the settings file keeps. The owner password of
// encrypted exports is a setting, not a constant of the program; encryption itself stays
// off, as the program has always left it. Every font is embedded.

#include "report/pdfexport/TReportPdfExportOptions.h"

#include <string_view>

namespace foliant {

class TFormStorage;

inline constexpr std::string_view kPdfExportOwnerPasswordKey = "PdfExportOwnerPassword";
// What the key gives when the settings file does not hold it.
inline constexpr std::string_view kDefaultPdfExportOwnerPassword = "QuillDocWriterPw7.42";

// The export options of the program's reports, the owner password read from the main
// window's section of the settings file (the default without a storage or key).
[[nodiscard]] TReportPdfExportOptions ReportPdfExportOptions(const TFormStorage* storage);

} // namespace foliant
