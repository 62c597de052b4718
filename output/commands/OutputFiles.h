#pragma once
// File names of the list outputs: the temporary preview file of each format and what the
// save dialog shows for it.

#include "output/commands/OutputCodes.h"

#include <string>

namespace foliant {

// What the save dialog is asked to show. Filters are "Description|pattern" pairs joined
// by "|" ("Comma-Seperated Text File|*.csv|All Files|*").
struct TSaveDialogRequest {
  std::string FileName;         // the name offered: the header text of the main window
  std::string DefaultExtension; // added to a typed name without one ("csv")
  std::string Filter;
  int FilterIndex = 0;          // the filter chosen at the start; -1 keeps the last one
  bool operator==(const TSaveDialogRequest&) const = default;
};

// The save dialog of a format that writes a file (fmtDelimited, fmtHTML, fmtXLS, fmtPDF,
// fmtRTF, fmtFormattedText); delimited text is ".csv" with the delimiter ",", else ".txt".
// std::invalid_argument for the other formats.
[[nodiscard]] TSaveDialogRequest SaveDialogSpecFor(TOutputFormat format, char32_t delimiter, std::string fileName);

// The preview file's name inside the private temporary folder: "FoliantTemp" + extension.
[[nodiscard]] std::string PreviewFileName(TOutputFormat format, char32_t delimiter);

} // namespace foliant
