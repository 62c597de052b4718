#pragma once
// The directory summary of a filled report grid: one section per folder, each with the
// folder's subfolders (as on disk, matched to the listed folder rows), its files (sorted as
// their report lines), counts and sizes; grand totals at the end. Both report layouts (pages
// and fixed-width text) are built from it.
//
// Rows are grid rows; the grid must stay unchanged while the summary is used.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "output/summary/ListSubfolders.h"

namespace foliant {

class TCellGrid;

// What was listed, as the main window says it.
struct TSummaryScope {
  // "Subfolders" was ticked: a section for every folder; otherwise only one.
  bool Recursive = false;
  // "Folders only" was chosen: with a one-level listing the items are the listed folder's
  // subfolders, and the section is laid out without a rule above its title.
  bool FoldersOnly = false;
  // The listed folder (raw bytes, trailing "/"). A one-level listing's only section, and
  // the first section of a recursive one even when it holds no files. When empty, the
  // first folder of the grid stands for it.
  std::string ListedFolder;
  // "Hidden" was ticked: hidden subfolders were listed, so they are counted as well.
  bool Hidden = false;
};

struct TSummarySection {
  std::string Folder;              // raw bytes, trailing "/"
  bool HasSubfolders = false;      // the folder has subfolders on disk: a "Folders:" part
  std::vector<int> SubfolderRows;  // the listed rows of those subfolders, in their order
  std::vector<int> FileRows;       // the folder's files, sorted as their lines
  // The disk did not answer when the folder's subfolders were asked (a share that stopped
  // answering): they are those the listing found, and their size is not given.
  bool NotAnswered = false;
  // The subfolders' sizes added up; none when one of them was not computed, so the report
  // gives no size rather than a wrong one.
  std::optional<std::int64_t> FolderBytes = 0;
  // The files' sizes added up; none when a file's size is not known (listed by its name
  // only: the disk did not answer).
  std::optional<std::int64_t> FileBytes = 0;

  [[nodiscard]] std::int64_t FolderCount() const { return static_cast<std::int64_t>(SubfolderRows.size()); }
  [[nodiscard]] std::int64_t FileCount() const { return static_cast<std::int64_t>(FileRows.size()); }
  // The title: the folder as the user reads it (bytes that are not UTF-8 shown as U+FFFD).
  [[nodiscard]] std::string Title() const;
  // "Folders: 2  Size: 1.5 KB (1536 bytes)" and "Files: ..." in the same form; "Folders: 2"
  // alone when the size is not known.
  [[nodiscard]] std::string FoldersLine() const;
  [[nodiscard]] std::string FilesLine() const;
  // What the section says when the disk did not answer; empty when it did.
  [[nodiscard]] std::string NotAnsweredLine() const;
};

struct TDirectorySummary {
  int ShownColumns = 0; // cells of a report line: the visible list columns and the empty one
  // A one-level "Folders only" listing: the title without a rule above it.
  bool FoldersOnlyLayout = false;
  std::vector<TSummarySection> Sections;
  std::int64_t TotalFolders = 0;
  std::int64_t TotalFiles = 0;
  // The sections whose folder the disk did not answer, and the first of them (raw bytes).
  int UnansweredFolders = 0;
  std::string FirstUnansweredFolder;

  // "TOTAL  Folders: 3   Files: 12".
  [[nodiscard]] std::string TotalLine() const;
  // "The disk did not answer for 2 folder(s), first: PATH"; empty when it answered for all.
  [[nodiscard]] std::string UnansweredLine() const;
};

// "TOTAL: " and the status text of the listing, whatever the report counted.
[[nodiscard]] std::string TotalStatusLine(const std::string& statusText);

// The cells a report line shows of a grid row: its visible columns and the empty one.
[[nodiscard]] std::vector<std::string> SummaryLineCells(const TCellGrid& grid, int row);

// Sorts the grid's rows by their folder column and builds the summary. `progress` is told
// the number of sections made so far and how many there are: once with none made when the
// sections are known, then once per section.
[[nodiscard]] TDirectorySummary SummarizeDirectories(
    TCellGrid& grid, const TSummaryScope& scope, const std::function<void(int sections, int total)>& progress = {});

// The two halves of SummarizeDirectories, for a caller that runs them away from the window;
// neither changes the grid, so they may run while nothing else does:
// - the rows below the captions (row 0) in folder order, without case as the grid sorts, to
//   be put in place with TCellGrid::ReorderRows; `progress` as TCellGrid::SortedRowOrder's;
// - the summary of a grid whose rows are in that order; `progress` as above. The sections'
//   subfolders are asked of the disk ahead of them (TSubfolderAsker, with `ask`); a folder
//   that does not answer in time, or once `ask.stop` is set, has those the grid lists and
//   is counted as not answered.
// Either progress may throw to stop the work.
[[nodiscard]] std::vector<int> FolderRowOrder(const TCellGrid& grid, const std::function<void(int rows)>& progress = {});
[[nodiscard]] TDirectorySummary SummarizeFolderOrderedGrid(
    const TCellGrid& grid, const TSummaryScope& scope, const std::function<void(int sections, int total)>& progress = {},
    const TSubfolderAsk& ask = {});

} // namespace foliant
