/*
 * Builds a per-folder summary of a grid of listed entries: the rows are put in folder order,
 * indexed by folder and by folder path, and each folder in report order gets a section with its
 * subfolder rows, its file rows and their sizes. SummarizeDirectories reorders the grid and then
 * calls SummarizeFolderOrderedGrid. That function needs rows already grouped by folder, because
 * sections follow the order in which folders first appear. Subfolders come from the disk through
 * TSubfolderAsker, which reads ahead on another thread. Where the disk gave no answer, the listed
 * folder rows stand in and the folder size is reported as unknown.
 */
#include "output/summary/DirectorySummary.h"

#include "gridout/NoCaseOrder.h"
#include "gridout/TCellGrid.h"
#include "platform/base/SaturatingSum.h"
#include "output/summary/ListSubfolders.h"
#include "output/summary/SummaryGrid.h"
#include "platform/fs/FileNameText.h"
#include "platform/os/FileSize.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace foliant {
namespace {

// A size cell that holds a whole decimal 64-bit number; others are not counted.
std::optional<std::int64_t> sizeOf(std::string_view cell) {
  std::int64_t value = 0;
  // std::from_chars takes an optional leading minus and decimal digits only. A value too large for
  // 64 bits gives result_out_of_range and is not counted, nor is "12 KB", whose parse stops at the
  // space.
  const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
  if (cell.empty() || error != std::errc() || end != cell.data() + cell.size())
    return std::nullopt;
  return value;
}

void addSize(std::int64_t& total, std::string_view cell) {
  if (const std::optional<std::int64_t> size = sizeOf(cell))
    total = addSaturating(total, *size);
}

// A row's size cell is empty when the size was not computed (a folder's without "Folder
// Sizes", a file's listed by name only): the section's total is then unknown, not short.
void addKnownSize(std::optional<std::int64_t>& total, std::string_view cell) {
  // Once reset, the total stays unknown for the rest of the section, since later cells are only
  // added while it holds a value. A non-empty cell that is not a whole number leaves the total as
  // it was.
  if (cell.empty())
    total.reset();
  else if (total)
    addSize(*total, cell);
}

// A full path ending in "/" marks a folder row; an empty path counts as a file row.
bool isFolderPath(std::string_view path) { return !path.empty() && path.back() == '/'; }

std::string sizeLine(const char* what, std::int64_t count, std::optional<std::int64_t> bytes) {
  std::string line = std::string(what) + std::to_string(count);
  // With bytes known, "Folders: 3" gains "  Size: ", the formatted size and the exact count such
  // as "(1234 bytes)"; with bytes unknown the line ends after the count.
  if (bytes)
    line += "  Size: " + FormatFileSize(*bytes) + " (" + std::to_string(*bytes) + " bytes)";
  return line;
}

// The grid's rows by folder (in the order of the sorted grid) and the listed folder rows by
// their full path.
class RowIndex {
public:
  // The index keeps string_views into the grid's cells, so the grid must outlive it and stay
  // unchanged while it is used.
  RowIndex(const TCellGrid& grid, TSummaryColumns columns) : m_grid(grid), m_columns(columns) {
    // Row 0 holds the captions and is skipped.
    for (int row = 1; row < grid.RowCount(); ++row) {
      const std::string_view folder = grid.Cells(columns.Folder(), row);
      // try_emplace keeps the first index given to a folder, so groups follow the order in which
      // folders first appear; in a folder-sorted grid each group is one run of rows.
      const auto [at, added] = m_groupOf.try_emplace(folder, m_groups.size());
      if (added)
        m_groups.push_back({folder, {}});
      m_groups[at->second].rows.push_back(row);
      // Folder rows are keyed by their full path with its trailing "/"; rows with the same path
      // all land under that one key.
      if (const std::string_view path = grid.Cells(columns.FullPath(), row); isFolderPath(path))
        m_folderRows[path].push_back(row);
    }
    // Each folder row is filed under the folder part of its path without the trailing "/", so it
    // can be found as a listed subfolder of its parent. The order within a parent follows the hash
    // map and carries no meaning.
    for (const auto& [path, rows] : m_folderRows)
      m_listedSubfolders[FolderPartOf(path.substr(0, path.size() - 1))].push_back(path.substr(0, path.size() - 1));
  }

  // The folders that hold rows, in the grid's order.
  [[nodiscard]] std::vector<std::string> folders() const {
    std::vector<std::string> folders;
    folders.reserve(m_groups.size());
    for (const Group& group : m_groups)
      folders.emplace_back(group.folder);
    return folders;
  }

  [[nodiscard]] const std::vector<int>* rowsIn(std::string_view folder) const {
    const auto it = m_groupOf.find(folder);
    return it == m_groupOf.end() ? nullptr : &m_groups[it->second].rows;
  }

  [[nodiscard]] const std::vector<int>* folderRowsOf(std::string_view path) const {
    const auto it = m_folderRows.find(path);
    return it == m_folderRows.end() ? nullptr : &it->second;
  }

  // The full paths (no trailing "/") of the folder rows directly inside `folder`.
  [[nodiscard]] std::vector<std::string> listedSubfoldersOf(std::string_view folder) const {
    const auto it = m_listedSubfolders.find(folder);
    return it == m_listedSubfolders.end() ? std::vector<std::string>{}
                                          : std::vector<std::string>(it->second.begin(), it->second.end());
  }

  [[nodiscard]] std::string_view path(int row) const { return m_grid.Cells(m_columns.FullPath(), row); }
  [[nodiscard]] std::string_view size(int row) const { return m_grid.Cells(m_columns.Size(), row); }

private:
  struct Group {
    std::string_view folder;
    std::vector<int> rows;
  };
  const TCellGrid& m_grid;
  TSummaryColumns m_columns;
  std::vector<Group> m_groups;
  std::unordered_map<std::string_view, std::size_t> m_groupOf;
  std::unordered_map<std::string_view, std::vector<int>> m_folderRows;
  std::unordered_map<std::string_view, std::vector<std::string_view>> m_listedSubfolders;  // by parent
};

// The folders that get a section, in report order.
std::vector<std::string> sectionFolders(const RowIndex& index, const TSummaryScope& scope) {
  std::vector<std::string> folders = index.folders();
  // Without "Subfolders" there is one section only: the listed folder when it is known, else the
  // folder of the first row.
  if (!scope.Recursive) {
    if (!scope.ListedFolder.empty())
      return {scope.ListedFolder};
    if (folders.empty())
      return {};
    // A one-level "Folders only" listing holds the listed folder's subfolders, whose folder
    // part is their own path: the listed folder is its parent.
    std::string first = folders.front();
    // The empty check keeps substr from taking size() - 1 of an empty string. For a first folder
    // "x/y/", the path "x/y" gives its folder part, the listed folder above it.
    if (scope.FoldersOnly && !first.empty())
      first = std::string(FolderPartOf(std::string_view(first).substr(0, first.size() - 1)));
    return {first};
  }
  // A recursive listing whose own folder has no rows still gets a section. It is inserted before
  // the first folder that sorts after it ignoring case, which keeps the report order of a grid
  // sorted that way.
  if (!scope.ListedFolder.empty() && index.rowsIn(scope.ListedFolder) == nullptr) {
    const auto after = std::find_if(folders.begin(), folders.end(), [&](const std::string& folder) {
      return CompareNoCase(folder, scope.ListedFolder) > 0;
    });
    folders.insert(after, scope.ListedFolder);
  }
  return folders;
}

// The folder's subfolders: as on disk, or, where the disk did not answer, those listed.
std::vector<std::string> subfoldersOf(const std::string& folder, const RowIndex& index, TSubfolderNames onDisk) {
  // The disk's answer is taken as it comes. Only listed names are sorted here, because the hash
  // map gives them in no set order.
  if (onDisk)
    return std::move(*onDisk);
  // Lookups always use a trailing "/", so "a/b" and "a/b/" find the same listed subfolders.
  std::vector<std::string> listed = index.listedSubfoldersOf(isFolderPath(folder) ? folder : folder + '/');
  std::sort(listed.begin(), listed.end(), NoCaseLess);
  return listed;
}

void addSubfolders(TSummarySection& section, const RowIndex& index, TSubfolderNames onDisk) {
  // A missing answer marks the section. Its folder size is dropped at the end, since the listed
  // subfolders may not be all the disk holds.
  section.NotAnswered = !onDisk;
  const std::vector<std::string> subfolders = subfoldersOf(section.Folder, index, std::move(onDisk));
  section.HasSubfolders = !subfolders.empty();
  for (const std::string& subfolder : subfolders) {
    // A subfolder without a listed row adds no rows or bytes, yet it has already counted toward
    // HasSubfolders.
    const std::vector<int>* rows = index.folderRowsOf(subfolder + '/');
    if (rows == nullptr)
      continue;
    for (const int row : *rows) {
      section.SubfolderRows.push_back(row);
      addKnownSize(section.FolderBytes, index.size(row));
    }
  }
  if (section.NotAnswered)
    section.FolderBytes.reset();
}

void addFiles(TSummarySection& section, const RowIndex& index, const TCellGrid& grid) {
  const std::vector<int>* rows = index.rowsIn(section.Folder);
  if (rows == nullptr)
    return;
  // File lines sort as the text of the whole line, which begins with the name column.
  std::vector<std::pair<std::string, int>> lines;
  for (const int row : *rows) {
    // Folder rows are left out of the file lines.
    if (isFolderPath(index.path(row)))
      continue;
    std::string key;
    for (const std::string& cell : SummaryLineCells(grid, row))
      key.append(cell).push_back('|');
    lines.emplace_back(std::move(key), row);
    addKnownSize(section.FileBytes, index.size(row));
  }
  // stable_sort keeps rows whose keys compare equal ignoring case in their grid order.
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return NoCaseLess(a.first, b.first); });
  section.FileRows.reserve(lines.size());
  for (const auto& line : lines)
    section.FileRows.push_back(line.second);
}

} // namespace

// Folder holds path bytes; the title shows them decoded.
std::string TSummarySection::Title() const { return decodeFileName(Folder); }

std::string TSummarySection::FoldersLine() const { return sizeLine("Folders: ", FolderCount(), FolderBytes); }

std::string TSummarySection::FilesLine() const { return sizeLine("Files: ", FileCount(), FileBytes); }

std::string TSummarySection::NotAnsweredLine() const {
  return NotAnswered ? "The disk did not answer: its folders are those listed" : "";
}

std::string TDirectorySummary::UnansweredLine() const {
  if (UnansweredFolders == 0)
    return {};
  return "The disk did not answer for " + std::to_string(UnansweredFolders) +
         " folder(s), first: " + decodeFileName(FirstUnansweredFolder);
}

std::string TDirectorySummary::TotalLine() const {
  return "TOTAL  Folders: " + std::to_string(TotalFolders) + "   Files: " + std::to_string(TotalFiles);
}

std::string TotalStatusLine(const std::string& statusText) { return "TOTAL: " + statusText; }

std::vector<std::string> SummaryLineCells(const TCellGrid& grid, int row) {
  const int shown = SummaryColumnsOf(grid).Shown();
  std::vector<std::string> cells;
  cells.reserve(static_cast<std::size_t>(shown));
  // One scratch buffer is handed to each CellSaveText call, and each result becomes a string of
  // its own in cells.
  std::string scratch;
  for (int col = 0; col < shown; ++col)
    cells.emplace_back(grid.CellSaveText(col, row, scratch));
  return cells;
}

TDirectorySummary SummarizeDirectories(TCellGrid& grid, const TSummaryScope& scope,
                                       const std::function<void(int sections, int total)>& progress) {
  // A grid without the summary's extra columns is neither reordered nor given a fixed row.
  if (grid.ColCount() >= kSummaryExtraColumns) {
    // Row 0 holds the captions and stays where it is.
    grid.SetFixedRows(1);
    grid.ReorderRows(FolderRowOrder(grid));
  }
  return SummarizeFolderOrderedGrid(grid, scope, progress);
}

std::vector<int> FolderRowOrder(const TCellGrid& grid, const std::function<void(int rows)>& progress) {
  return grid.SortedRowOrder(SummaryColumnsOf(grid).Folder(), true, progress);
}

TDirectorySummary SummarizeFolderOrderedGrid(const TCellGrid& grid, const TSummaryScope& scope,
                                             const std::function<void(int sections, int total)>& progress,
                                             const TSubfolderAsk& ask) {
  const TSummaryColumns columns = SummaryColumnsOf(grid);
  TDirectorySummary summary;
  summary.ShownColumns = columns.Shown();
  summary.FoldersOnlyLayout = scope.FoldersOnly && !scope.Recursive;
  // With too few columns the summary carries only ShownColumns and FoldersOnlyLayout, and no
  // sections.
  if (grid.ColCount() < kSummaryExtraColumns)
    return summary;
  const RowIndex index(grid, columns);
  std::vector<std::string> folders = sectionFolders(index, scope);
  // progress gets (0, total) first, then (n, total) after the n-th section is made.
  const int total = static_cast<int>(folders.size());
  if (progress)
    progress(0, total);
  // The folders are read ahead on a thread of their own while the sections are made.
  TSubfolderAsker onDisk(folders, scope.Hidden, ask);
  for (std::string& folder : folders) {
    TSummarySection& section = summary.Sections.emplace_back();
    section.Folder = std::move(folder);
    // take(i) hands over the disk's answer for the section folder at index i, which is the section
    // just added.
    addSubfolders(section, index, onDisk.take(summary.Sections.size() - 1));
    addFiles(section, index, grid);
    // Only the first unanswered folder is named; any later ones are only counted.
    if (section.NotAnswered && summary.UnansweredFolders++ == 0)
      summary.FirstUnansweredFolder = section.Folder;
    summary.TotalFolders += section.FolderCount();
    summary.TotalFiles += section.FileCount();
    if (progress)
      progress(static_cast<int>(summary.Sections.size()), total);
  }
  return summary;
}

} // namespace foliant
