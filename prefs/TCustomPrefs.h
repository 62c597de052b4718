#pragma once
// The output preferences: colours, font, header and footer, delimiter, grid lines, bands,
// fitting, and the export type of runs started from the file manager.

#include "platform/base/Color.h"

#include <string>

namespace foliant {

// The entries of the delimiter list; users take the first character, "<TAB>" stands for tab.
inline constexpr const char* kDelimiterChoices[] = {", Comma", "<TAB>", "| Pipe", "* Star", "> Greater Than", "< Less Than"};

// The entries of the export-type list of file-manager runs.
inline constexpr const char* kContextSaveTypes[] = {
    "Delimiter-Separated (CSV, TXT)", "Excel Spreadsheet (XLS)", "WebPage (HTML)", "Formatted Text (TXT)",
    "Document (RTF)",                 "Portable Doc Format (PDF)", "PDF Report", "Text Report"};

class TCustomPrefs {
public:
  TCustomPrefs();

  // Copies every field from `source`.
  void Assign(const TCustomPrefs& source);

  bool operator==(const TCustomPrefs&) const = default;

  TColor GridBackgroundColor;
  TColor GridBackgroundColor2;
  TColor HeaderFontColor;
  TColor HeaderBackColor;
  std::string FontName;
  TColor FontColor;
  int FontSize;
  std::string HeaderStr;
  bool HeaderDN;
  bool HeaderDP;
  std::string FooterStr;
  bool FooterDT;
  bool FooterPN;
  bool ExcelFit1;
  bool Bands;
  bool ShowGrid;
  std::string Delimiter;
  std::string ContextSaveType;
};

} // namespace foliant
