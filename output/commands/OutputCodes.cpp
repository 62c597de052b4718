/*
 * Maps the export-type list and the command-line entry texts to TOutputFormat, and decides which
 * outputs use the grid's measured sizes. kFormatOfExportType is indexed by list item, so its order
 * must follow TExportTypeIndex, not TOutputFormat.
 */
#include "output/commands/OutputCodes.h"

#include <array>
#include <utility>

namespace foliant {
namespace {

// Entry i is the format of list item i. For example, etXLS (1) gives fmtXLS (2), because the two
// enums order the formats differently.
constexpr std::array<TOutputFormat, 6> kFormatOfExportType {fmtDelimited, fmtXLS,  fmtHTML,
                                                            fmtFormattedText, fmtRTF, fmtPDF};

constexpr std::array<std::pair<std::string_view, TOutputFormat>, 5> kContextFormats {{
    {"Excel Spreadsheet (XLS)", fmtXLS},
    {"WebPage (HTML)", fmtHTML},
    {"Formatted Text (TXT)", fmtFormattedText},
    {"Document (RTF)", fmtRTF},
    {"Portable Doc Format (PDF)", fmtPDF},
}};

} // namespace

// Negative or too large indices fall back to delimited text instead of reading outside the array.
TOutputFormat FormatOfExportType(int itemIndex) {
  if (itemIndex < 0 || itemIndex >= static_cast<int>(kFormatOfExportType.size()))
    return fmtDelimited;
  return kFormatOfExportType[static_cast<std::size_t>(itemIndex)];
}

bool OutputDrawsGridSizes(TOutputFormat format, TOutputMode mode) {
  // PDF and clipboard outputs are excluded first, so fmtPDF printed or fmtXLS copied both give
  // false.
  if (format == fmtPDF || mode == mdClipboard)
    return false;
  return mode == mdPrint || format == fmtGridPrint || format == fmtXLS || format == fmtRTF;
}

// The report entries are checked before the table. The table holds no delimited-text entry, so
// that text, like an empty or unknown one, gives the default {fmtDelimited, no report}.
TContextSave ContextSaveOf(std::string_view contextSaveType) {
  if (contextSaveType == "PDF Report")
    return {fmtPDF, raPDFSave};
  if (contextSaveType == "Text Report")
    return {fmtFormattedText, raTextSave};
  for (const auto& [entry, format] : kContextFormats)
    if (entry == contextSaveType)
      return {format, std::nullopt};
  return {};
}

} // namespace foliant
