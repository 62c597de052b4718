/*
 * Turns a TDirTreeText into indented lines and hands them to three consumers. ForEachDirTreeLine
 * is the single walk: the heading first, then each node in the tree's order, with every line
 * counted for progress. DirTreePlainText collects the lines into one string, while SaveDirTreeText
 * streams them into an atomic file writer and only there adds the totals. A throw from the visitor
 * or the progress callback stops before commit, so no file is made.
 */
#include "output/dirtree/DirTreeLines.h"

#include "platform/os/AtomicFile.h"

namespace foliant {
namespace {

constexpr std::size_t kIndentPerLevel = 6;
constexpr std::string_view kUtf8Preamble = "\xEF\xBB\xBF";

} // namespace

std::string DirTreeSummaryText(std::int64_t folders, std::int64_t files) {
  return "Folders: " + std::to_string(folders) + "  Files: " + std::to_string(files);
}

std::string DirTreeLineText(int depth, std::string_view displayName) {
  // Six blanks per level of depth: a node at depth 2 gets 12 blanks before its "+-".
  std::string line(static_cast<std::size_t>(depth) * kIndentPerLevel, ' ');
  line += "+-";
  line += displayName;
  return line;
}

void ForEachDirTreeLine(const TDirTreeText& text, ControlChars keep, const TDirTreeLineVisit& visit,
                        const TDirTreeLinesDone& linesDone) {
  if (text.empty())
    return;
  // The counter keeps a reference to linesDone, which lives longer than the counter for the whole
  // walk.
  TDirTreeLineCount count(linesDone);
  visit(DirTreeDisplayText(text.heading, keep), TDirTreeLineStyle::Heading);
  count.add();
  // The empty() check above guarantees the tree pointer is not null here.
  const TDirTree& tree = *text.tree;
  tree.forEachInTreeOrder([&](TDirTree::NodeId node, int depth) {
    visit(DirTreeLineText(depth, tree.nameText(node, keep)),
          tree.isFolder(node) ? TDirTreeLineStyle::Folder : TDirTreeLineStyle::File);
    count.add();
  });
}

void ForEachDirTreeLine(const TDirTreeText& text, const TDirTreeLineVisit& visit) {
  // MarkAll marks every tab and line break, so each name stays on one line, as the window shows
  // it.
  ForEachDirTreeLine(text, ControlChars::MarkAll, visit);
}

std::string DirTreePlainText(const TDirTreeText& text, const TDirTreeLinesDone& linesDone) {
  std::string plain;
  ForEachDirTreeLine(
      text, ControlChars::KeepTabs,
      [&](std::string_view line, TDirTreeLineStyle) {
        plain += line;
        plain += "\r\n";
      },
      linesDone);
  return plain;
}

void SaveDirTreeText(const std::filesystem::path& file, const TDirTreeText& text, const TDirTreeLinesDone& linesDone) {
  AtomicFileWriter writer(file);
  // The byte-order mark is written before any line.
  writer.write(kUtf8Preamble);
  ForEachDirTreeLine(
      text, ControlChars::KeepTabs,
      [&](std::string_view line, TDirTreeLineStyle) {
        writer.write(line);
        writer.write("\r\n");
      },
      linesDone);
  // The totals come after an empty line and only when there is a tree; an empty text gives a file
  // holding only the preamble.
  if (!text.empty()) {
    writer.write("\r\n");
    writer.write(DirTreeSummaryText(text.folders, text.files));
    writer.write("\r\n");
  }
  // Commit is the last step; any throw before it leaves the file unmade.
  writer.commit();
}

} // namespace foliant
