#pragma once
// The codes that travel between the main window and the output commands: which format an
// output has, what follows the grid fill, the order of the export-type list and the
// summary report's menu commands.

#include <cstdint>
#include <optional>
#include <string_view>

namespace foliant {

enum TOutputFormat : std::uint8_t {
  fmtDelimited = 0,     // delimited text (".csv" with the delimiter ",", else ".txt")
  fmtHTML = 1,          // a web page
  fmtXLS = 2,           // an Excel 97-2003 workbook
  fmtPDF = 3,           // the grid as report pages
  fmtRTF = 4,           // an RTF document
  fmtFormattedText = 5, // fixed-width text
  fmtClipboardText = 6, // the clipboard, plain text
  fmtClipboardHTML = 7, // the clipboard, HTML
  fmtGridPrint = 8,     // the grid's own print or print preview
};

enum TOutputMode : std::uint8_t { mdPrint = 0, mdPreview = 1, mdSave = 2, mdClipboard = 3 };

// The item index of the export-type list.
enum TExportTypeIndex : std::uint8_t {
  etDelimited = 0,     // "Delimiter-Separated (CSV, TXT)"
  etXLS = 1,           // "Excel Spreadsheet (XLS)"
  etHTML = 2,          // "WebPage (HTML)"
  etFormattedText = 3, // "Formatted Text (TXT)"
  etRTF = 4,           // "Document (RTF)"
  etPDF = 5,           // "Portable Doc Format (PDF)"
};

// The summary report's commands, by the tag of their menu items.
enum TReportAction : std::uint8_t { raPDFPreview = 1, raPDFSave = 2, raTextPreview = 3, raTextSave = 4 };

// Whether an output draws the staging grid's column widths and row heights: the grid's own
// print and preview (every format printed, but the PDF list), the workbook and the RTF
// table. Delimited text, HTML, fixed-width text, the clipboard and the PDF list lay their
// columns out by their own rules.
[[nodiscard]] bool OutputDrawsGridSizes(TOutputFormat format, TOutputMode mode);

// The format an export-type list index selects; delimited text for an index outside the list.
[[nodiscard]] TOutputFormat FormatOfExportType(int itemIndex);

// What a command-line run saves, from the stored entry text of its export type: one of the
// six list formats, or a summary report ("PDF Report", "Text Report"). An empty or unknown
// entry saves delimited text.
struct TContextSave {
  TOutputFormat Format = fmtDelimited;
  std::optional<TReportAction> Report; // set for the two report entries
};
[[nodiscard]] TContextSave ContextSaveOf(std::string_view contextSaveType);

} // namespace foliant
