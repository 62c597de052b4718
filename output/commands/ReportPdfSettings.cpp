#include "output/commands/ReportPdfSettings.h"

#include "prefs/TAppXMLFileStorage.h"
#include "prefs/TFormStorage.h"

namespace foliant {

TReportPdfExportOptions ReportPdfExportOptions(const TFormStorage* storage) {
  TReportPdfExportOptions options;
  options.PdfExportEncryptionLevel = 0;
  // Every face the outputs draw with goes into the file (a subset): a reader that lacks a
  // face would put another in its place, with other widths and often without the glyphs.
  options.PdfExportEmbedFonts = true;
  options.PdfExportOwnerPassword = storage ? storage->storage().readString(storage->section(), kPdfExportOwnerPasswordKey,
                                                                           kDefaultPdfExportOwnerPassword)
                                           : std::string(kDefaultPdfExportOwnerPassword);
  return options;
}

} // namespace foliant
