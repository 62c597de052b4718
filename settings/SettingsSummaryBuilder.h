#pragma once
// The text of the Settings Summary tab: the listing choices, the look of the outputs and
// the chosen columns, as the main window's controls and preferences stand.

#include "settings/SummaryDocument.h"

#include <string>

namespace foliant {

class CheckListModel;
class TCustomPrefs;

// The main window's state that the summary reports. Texts are UTF-8, as shown.
struct SummaryInputs {
  // Search mode (the file list shows) or shell mode (a place without a file-system path).
  bool searchMode = true;
  std::string folderComboText;  // the folder combo's text
  std::string treeFolder;       // the folder tree's chosen folder, as shown
  std::string treeFolderPath;   // its path's own bytes for the link (empty: treeFolder)
  std::string filesFoldersText; // the files-or-folders list's text
  bool subfolders = false;      // "Subfolders"
  bool preFiles = false;        // ".. pre Files"
  bool hidden = false;          // "Hidden"
  bool dateFilter = false;      // "Date:"
  std::string dateKindText;     // accessed, created or modified
  std::string minDate;          // in the user's short date format
  std::string maxDate;
  bool sizeFilter = false;      // "Size:"
  std::string sizeComparisonText;
  std::string sizeText;
  std::string exportTypeText;   // the export-type list's text
  bool hyperlinks = false;      // "Hyperlink / Full Path" ticked and enabled
  std::string sortText;         // the sort list's text
  bool reverseSort = false;     // the file list sorts in reverse order
  bool headersShown = true;     // the hidden "Show Column Headers" box
  bool extensionsShown = true;  // "File Extensions"
  // The column check lists; null counts as a list without ticks.
  const CheckListModel* standardColumns = nullptr;
  const CheckListModel* shortNameColumns = nullptr;
  const CheckListModel* general = nullptr;
  const CheckListModel* documents = nullptr;
  const CheckListModel* images = nullptr;
  const CheckListModel* video = nullptr;
  const CheckListModel* audio = nullptr;
};

// The product line, the listing choices, then the parts "Font:", "Header & Footer:" and
// "Columns:"; `version` is the program's version text.
[[nodiscard]] SummaryDocument BuildSettingsSummary(const SummaryInputs& inputs, const TCustomPrefs& prefs,
                                                   const std::string& version);

} // namespace foliant
