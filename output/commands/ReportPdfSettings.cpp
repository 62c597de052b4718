#include "output/commands/ReportPdfSettings.h"

#include "prefs/TAppXMLFileStorage.h"
#include "prefs/TFormStorage.h"

namespace foliant {

TReportPdfExportOptions ReportPdfExportOptions(const TFormStorage* storage) {
  TReportPdfExportOptions options;
  options.PdfExportEncryptionLevel = 0;
  options.PdfExportOwnerPassword = storage ? storage->storage().readString(storage->section(), kPdfExportOwnerPasswordKey,
                                                                           kDefaultPdfExportOwnerPassword)
                                           : std::string(kDefaultPdfExportOwnerPassword);
  return options;
}

} // namespace foliant
