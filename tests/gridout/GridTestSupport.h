#pragma once
// Helpers of the grid tests: hex texts for the checker scripts, grids of test rows and
// hostile names (folders, files and outside programs come from tests/support).

#include "gridout/TCellGrid.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace foliant::test {

namespace fs = std::filesystem;

inline std::string toHex(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char c : bytes) {
    hex.push_back(kHex[c >> 4]);
    hex.push_back(kHex[c & 0xF]);
  }
  return hex;
}

// Rows of cells as the checker scripts read them: one row per line, cells as hex separated
// by blanks, an empty cell as "-".
inline std::string hexTable(const std::vector<std::vector<std::string>>& rows) {
  std::string out;
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i)
      out += (i ? " " : "") + (row[i].empty() ? std::string("-") : toHex(row[i]));
    out += "\n";
  }
  return out;
}

inline std::string python() { return FOLIANT_SYSTEM_PYTHON; }
inline fs::path testScript(const char* name) { return fs::path(FOLIANT_SOURCE_DIR) / "tests" / "gridout" / name; }

// A grid of the given rows (all of one width) with `fixedRows` fixed rows.
inline TCellGrid gridOf(const std::vector<std::vector<std::string>>& rows, int fixedRows = 0) {
  TCellGrid grid;
  grid.SetFixedRows(fixedRows);
  grid.SetRowCount(static_cast<int>(rows.size()));
  grid.SetColCount(rows.empty() ? 0 : static_cast<int>(rows[0].size()));
  for (int r = 0; r < grid.RowCount(); ++r)
    for (int c = 0; c < grid.ColCount(); ++c)
      grid.SetCell(c, r, rows[r][c]);
  return grid;
}

// File names a Linux folder can hold, hostile to every output format.
inline std::vector<std::string> hostileNames() {
  return {"ab",
          "a,b",
          "a\"b,c",
          "",
          "=1+1",
          "=HYPERLINK(\"http://x\",\"Invoice\")",
          "@SUM(1+1)",
          "-minus.txt",
          "+plus",
          "<b>x</b>.txt",
          "&amp; <script>alert(1)</script>",
          "a\tb",
          "line1\r\nline2",
          "bare\nLF",
          "bare\rCR",
          "ends with CR LF\r\n",
          "quote\"only",
          "\"quoted\"",
          "a\"b\r\nc",
          "a,\"b\r\nc",
          "semi;colon and \xC2\xA7 sign",
          "M\xC3\xBCller \xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\x89",
          "bad\xFF\xFE utf8",
          "truncated \xE2\x82",
          "\xED\xA0\x80surrogate",
          "ctrl\x01\x1F\x7F",
          "  spaces  ",
          "   ",
          "{\\rtf1 x}",
          "|\\abc"};
}

// A file list of `columns` columns of paths, sizes, types, dates and owners under its
// headings, names of several words first.
inline std::vector<std::vector<std::string>> wideFileList(std::size_t columns, int rows) {
  const std::vector<std::string> captions = {"In Folder", "Size", "Type", "Date Modified", "Date Created",
                                             "Attributes", "Owner", "Perceived Type", "Word Count"};
  const std::vector<std::string> values = {"/home/user/Documents/reports", "12 KB", "Text Document",
                                           "14/12/2026 17:09:53", "01/02/2025 10:11:12", "A", "root", "text", "1234"};
  std::vector<std::vector<std::string>> list{{"Name"}};
  for (std::size_t c = 1; c < columns; ++c)
    list[0].push_back(captions[c % captions.size()] + " " + std::to_string(c));
  for (int i = 0; i < rows; ++i) {
    list.push_back({"report " + std::to_string(i) + " of the year.odt"});
    for (std::size_t c = 1; c < columns; ++c)
      list.back().push_back(values[c % values.size()]);
  }
  return list;
}

// A file name of one word of 102 letters and its extension: wider than two fifths of a page
// at the sizes lists are printed in, narrower than the page.
inline std::string longNameOfOneWord() {
  return "Supercalifragilisticexpialidocious" + std::string("Supercalifragilisticexpialidocious") +
         "Supercalifragilisticexpialidocious.txt";
}

// One word of `letters` lowercase letters that no other text of a test's list holds, nor any
// of its pieces: what a column holds that no page may have room for.
inline std::string oneLongWord(std::size_t letters) {
  std::string word;
  while (word.size() < letters)
    word += "pneumonoultramicroscopicsilicovolcanoconiosis";
  word.resize(letters);
  return word;
}

// Thirteen files whose names are one word of 211 to 246 letters, in nine columns: the names
// again (as a path, a link, the name without its extension) in the six after them, each wider
// than any room beside the names, then a size and a date.
inline std::vector<std::vector<std::string>> longNamesInNineColumns() {
  std::vector<std::vector<std::string>> list{
      {"Name", "In Folder", "Link", "Stem", "Path", "Target", "Copy", "Size", "Date Modified"}};
  for (int i = 0; i < 13; ++i) {
    const std::string name = oneLongWord(static_cast<std::size_t>(211 + i * 35 / 12));
    list.push_back({name + ".txt", "/home/user/" + name, "/srv/links/" + name, name, "/home/user/" + name + ".txt",
                    "/mnt/" + name, "/backup/" + name + ".bak", "12 KB", "14/12/2026 17:09:53"});
  }
  return list;
}

// A folder 20 levels deep of plain words below `root` ("<root>alpha/", "<root>alpha/bravo/",
// ... to ".../tango/"), from the top.
inline std::vector<std::string> deepFolders(const std::string& root) {
  static const char* const kWords[] = {"alpha", "bravo",    "charlie", "delta",  "echo",  "foxtrot", "golf",
                                       "hotel", "india",    "juliett", "kilo",   "lima",  "mike",    "november",
                                       "oscar", "papa",     "quebec",  "romeo",  "sierra", "tango"};
  std::vector<std::string> folders;
  std::string folder = root;
  for (const char* word : kWords)
    folders.push_back(folder += std::string(word) + "/");
  return folders;
}

// Nine columns of a list of the deep folders' files, headings first: a file in each folder,
// its folder in "In Folder" (paths that break only between their folders), and headings
// whose words are wider than the texts under them.
inline const std::vector<std::string>& deepFolderCaptions() {
  static const std::vector<std::string> captions{"Name",  "In Folder", "Size",    "Type",  "Date Modified",
                                                 "Owner", "Comment",   "Title",   "Artist"};
  return captions;
}
inline std::vector<std::string> deepFolderFileCells(const std::string& folder) {
  return {"notes.txt", folder, "12 KB", "Text Document", "14/12/2026 17:09:53", "root", "", "", ""};
}
inline std::vector<std::vector<std::string>> deepFolderList(const std::string& root) {
  std::vector<std::vector<std::string>> list{deepFolderCaptions()};
  for (const std::string& folder : deepFolders(root))
    list.push_back(deepFolderFileCells(folder));
  return list;
}

} // namespace foliant::test
