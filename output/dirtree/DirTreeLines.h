#pragma once
// The tree as indented lines, the form every text output of the Dir Tree takes: first the
// heading (the scanned folder's path, bold and underlined), then one line per node in tree
// order: six blanks per level of depth, "+-" and the node's name (bold for folder nodes).
//
//   /home/me/docs
//   +-letters
//         +-a.txt
//   +-notes.txt

#include "output/dirtree/TDirTree.h"
#include "platform/base/FontSpec.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace foliant {

// What the Dir Tree's rich edit holds: nothing before the first scan (no tree), else the
// heading and the tree of the last scan.
struct TDirTreeText {
  std::shared_ptr<const TDirTree> tree;
  std::string heading;
  std::int64_t folders = 0; // the scan's counts
  std::int64_t files = 0;

  [[nodiscard]] bool empty() const { return tree == nullptr; }
};

enum class TDirTreeLineStyle { Heading, Folder, File };

// The face and size of the Dir Tree's rich text (its RTF, the rich edit and the PDF).
inline constexpr const char* kDirTreeFontName = "Arial";
inline constexpr int kDirTreeFontSize = 10;

// That font in black, as the RTF and the report pages write it.
[[nodiscard]] inline FontSpec DirTreeFont() {
  FontSpec font;
  font.name = kDirTreeFontName;
  font.size = kDirTreeFontSize;
  font.color = clBlack;
  return font;
}

// "Folders: N  Files: M": the status bar's summary and the totals line that ends every
// document of the tree (text, RTF and the report pages).
[[nodiscard]] std::string DirTreeSummaryText(std::int64_t folders, std::int64_t files);

// One node's line.
[[nodiscard]] std::string DirTreeLineText(int depth, std::string_view displayName);

using TDirTreeLineVisit = std::function<void(std::string_view line, TDirTreeLineStyle style)>;

// Hears every few thousand lines how many are done, for a progress display; what it throws
// ends the output (a file being written is then not made).
using TDirTreeLinesDone = std::function<void(std::int64_t lines)>;

// Counts the lines of an output and tells a TDirTreeLinesDone every few thousand.
class TDirTreeLineCount {
public:
  explicit TDirTreeLineCount(const TDirTreeLinesDone& done) : m_done(done) {}
  void add() {
    if (m_done && ++m_lines % kLinesPerReport == 0)
      m_done(m_lines);
  }

private:
  static constexpr std::int64_t kLinesPerReport = 4096;
  const TDirTreeLinesDone& m_done;
  std::int64_t m_lines = 0;
};

// Calls visit(line, style) for the heading and then for every node in tree order (nothing
// when the text is empty). Every line is valid UTF-8 holding of the names' tabs and line
// breaks what `keep` allows, the rest marked (see DirTreeDisplayText); without `keep`, one
// line each as the window shows it. `linesDone` hears how many lines were visited.
void ForEachDirTreeLine(const TDirTreeText& text, ControlChars keep, const TDirTreeLineVisit& visit,
                        const TDirTreeLinesDone& linesDone = {});
void ForEachDirTreeLine(const TDirTreeText& text, const TDirTreeLineVisit& visit);

// The lines, each ended by CR LF (the clipboard's plain text); names keep their tabs.
[[nodiscard]] std::string DirTreePlainText(const TDirTreeText& text, const TDirTreeLinesDone& linesDone = {});

// The text file: UTF-8 with its preamble, the lines ended by CR LF, names with their tabs
// and line breaks marked, then an empty line and the totals line; written atomically
// (FileWriteError on failure, an existing file kept).
void SaveDirTreeText(const std::filesystem::path& file, const TDirTreeText& text,
                     const TDirTreeLinesDone& linesDone = {});

} // namespace foliant
