#pragma once
// What a directory-tree scan lists, as the Dir Tree tab's controls set it.

#include <cstdint>
#include <string>

namespace foliant {

// The item index of the "Files only" / "Folders only" / "Files and Folders" list.
enum TDirTreeFilesFolders : std::uint8_t { dtFilesOnly = 0, dtFoldersOnly = 1, dtFilesAndFolders = 2 };

// The item index of the output-format list.
enum TDirTreeExportIndex : std::uint8_t { dtRTF = 0, dtText = 1, dtXML = 2, dtPDF = 3 };

struct TDirTreeScanOptions {
  // The folder to scan, as a path of bytes. Its own entries become the top-level nodes.
  std::string folder;
  bool recursive = false;     // "Subfolders"
  bool includeHidden = false; // "Hidden Files": names starting with "."
  TDirTreeFilesFolders kinds = dtFilesAndFolders;
  // The extension filter after NormalizeDirTreeMask.
  std::string mask = "*.*";
};

} // namespace foliant
