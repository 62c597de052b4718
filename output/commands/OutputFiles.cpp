/*
 * Keeps each format's extension and save-dialog filter in one table function, formatFile.
 * SaveDialogSpecFor and PreviewFileName both read it, so the dialog and the preview file agree on
 * the extension. A format that writes no file makes both throw std::invalid_argument.
 */
#include "output/commands/OutputFiles.h"

#include <stdexcept>

namespace foliant {
namespace {

constexpr const char* kPreviewBaseName = "FoliantTemp";

// filterIndex -1, used only for the workbook, keeps the dialog's last filter; 0 selects the first.
struct FormatFile {
  const char* extension;
  const char* filter;
  int filterIndex;
};

FormatFile formatFile(TOutputFormat format, char32_t delimiter) {
  switch (format) {
  case fmtDelimited:
    // Only a comma delimiter gives "csv"; a tab or ';' gives "txt".
    if (delimiter == U',')
      return {"csv", "Comma-Seperated Text File|*.csv|All Files|*", 0};
    return {"txt", "Delimiter-Seperated Text File|*.txt|All Files|*", 0};
  case fmtHTML: return {"html", "HTML File|*.html|All Files|*", 0};
  case fmtXLS: return {"xls", "Excel Spreadsheet|*.xls|All Files|*", -1};
  case fmtPDF: return {"pdf", "Acrobat File|*.pdf|All Files|*", 0};
  case fmtRTF: return {"rtf", "Rich Text Format|*.rtf|All Files|*", 0};
  case fmtFormattedText: return {"txt", "Formatted Text File|*.txt|All Files|*", 0};
  default: break;
  }
  throw std::invalid_argument("Output format " + std::to_string(static_cast<int>(format)) + " writes no file");
}

} // namespace

TSaveDialogRequest SaveDialogSpecFor(TOutputFormat format, char32_t delimiter, std::string fileName) {
  const FormatFile file = formatFile(format, delimiter);
  return {std::move(fileName), file.extension, file.filter, file.filterIndex};
}

std::string PreviewFileName(TOutputFormat format, char32_t delimiter) {
  // fmtHTML gives "FoliantTemp.html", and delimited text with ';' gives "FoliantTemp.txt".
  return std::string(kPreviewBaseName) + "." + formatFile(format, delimiter).extension;
}

} // namespace foliant
