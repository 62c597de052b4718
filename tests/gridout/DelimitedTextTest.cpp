/*
 * Tests TCellGrid's delimited-text writer: quoting, the conversion of a cell's CR LF to LF, the
 * apostrophe in front of formula-like cells, caret escapes, delimiters, the save range, encodings,
 * progress events, appending and failure handling. Two randomized tests check that the writer's
 * one-pass cell path and its row-at-once path give the same bytes as EncodeDelimitedCell applied
 * cell by cell. They use fixed seeds, so every run tries the same inputs. save() writes through
 * the grid and reads the bytes back. Rows end in CR LF, and the kBom preamble comes first unless
 * useEncoding is false.
 */
#include "GridTestSupport.h"

#include "gridout/CellText.h"
#include "gridout/DelimitedCell.h"
#include "gridout/OemText.h"
#include "gridout/TCellGrid.h"
#include "platform/base/Utf8.h"
#include "platform/os/AtomicFile.h"

#include <random>
#include <stdexcept>

#include <sys/stat.h>

namespace foliant::test {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

class GridoutDelimitedText : public TempFolderTest {
protected:
  // Every call writes the same out.csv, so a later save in one test replaces the earlier file.
  std::string save(const TCellGrid& grid, bool useEncoding = true) {
    const fs::path file = m_dir / "out.csv";
    grid.SaveAsDelimitedText(file, useEncoding);
    return readFile(file);
  }
};

TEST_F(GridoutDelimitedText, QuotesOnlyWhatNeedsIt) {
  // "ab" stays bare, "a,b" is quoted for its delimiter, "a\"b,c" has its quote doubled, and an
  // empty cell is written as "" by default.
  EXPECT_EQ(save(gridOf({{"ab", "a,b", "a\"b,c", ""}})), std::string(kBom) + "ab,\"a,b\",\"a\"\"b,c\",\"\"\r\n");
}

// One cell through the writer, delimiter "," unless given.
struct CellCase {
  std::string name;
  std::string text;
  // The cell's bytes alone, without the delimiter and the "z" cell the test adds after it.
  std::string written;
  TGridSaveOptions options = {};
};

TEST_F(GridoutDelimitedText, CellRules) {
  // Each options value changes one field from the defaults, so every case tests a single rule.
  TGridSaveOptions quoteAll;
  quoteAll.QuoteAllCells = true;
  TGridSaveOptions bare;
  bare.EmptyCellQuotes = false;
  TGridSaveOptions caret;
  caret.CaretEscapes = true;
  TGridSaveOptions tab;
  tab.Delimiter = U'\t';
  const std::vector<CellCase> cases = {
      {"quote inside", " say \"hi\"", "\" say \"\"hi\"\"\""},
      {"quote and delimiter", "a\"b,c", "\"a\"\"b,c\""},
      // A cell's line break is an LF (a lone CR stays).
      {"two lines", "one\r\ntwo", "\"one\ntwo\""},
      {"two lines, all quoted", "one\r\ntwo", "\"one\ntwo\"", quoteAll},
      {"empty, all quoted", "", "\"\"", quoteAll},
      {"empty without quotes", "", "", bare},
      {"empty with caret", "", "^", caret},
      {"caret and delimiter", "a,b\r\nc", "a,b~c", caret},
      {"comma under tab", "a,b", "a,b", tab},
      {"bare LF", "bare\nLF", "\"bare\nLF\""},
      {"bare CR", "bare\rCR", "\"bare\rCR\""},
      {"ends in CR LF", "end\r\n", "\"end\n\""},
      {"quote and CR LF", "a\"b\r\nc", "\"a\"\"b\nc\""},
      {"invalid UTF-8", "x\xFFy", "x\xEF\xBF\xBDy"},
      // A cell a spreadsheet would run is written as text: apostrophe first, in quotes.
      {"formula", "=1+1", "\"'=1+1\""},
      {"plus", "+1", "\"'+1\""},
      {"minus", "-1.txt", "\"'-1.txt\""},
      {"at sign", "@SUM(1+1)", "\"'@SUM(1+1)\""},
      {"leading tab under tab", "\tx", "\"'\tx\"", tab},
      {"leading CR", "\rx", "\"'\rx\""},
      {"formula with a quote and the delimiter", "=\"a\",b", "\"'=\"\"a\"\",b\""},
      {"formula with caret escapes", "=a,b\r\nc", "\"'=a,b~c\"", caret},
      {"lead inside the text only", "a=1", "a=1"},
  };
  // A plain "z" cell follows each cell under test, so the delimiter after the cell is checked too.
  // Under QuoteAllCells, "z" itself is expected in quotes.
  for (const CellCase& c : cases) {
    TCellGrid grid = gridOf({{c.text, "z"}});
    grid.SaveOptions() = c.options;
    const std::string delimiter = c.options.Delimiter == U'\t' ? "\t" : ",";
    const std::string z = c.options.QuoteAllCells ? "\"z\"" : "z";
    EXPECT_EQ(save(grid), std::string(kBom) + c.written + delimiter + z + "\r\n") << c.name;
  }
}

// Pieces the rules treat specially: delimiter candidates, the quote, CR, LF and CR LF, a byte that
// is not valid UTF-8, a two-byte UTF-8 sequence, and the leading characters that mark a formula.
const std::vector<std::string> kCellPieces = {"a", ",", "\"", "\r", "\n", "\r\n", " ", ";", "\xC3\xA9", "\xFF", "\t", "=", "-"};

std::string randomCell(std::mt19937& random, int maxPieces) {
  std::string text;
  // Gives a length from 0 to maxPieces inclusive, so empty cells occur; with maxPieces 5 the
  // length is random() % 6.
  const int length = static_cast<int>(random() % static_cast<unsigned>(maxPieces + 1));
  for (int k = 0; k < length; ++k)
    text += kCellPieces[random() % kCellPieces.size()];
  return text;
}

TGridSaveOptions randomOptions(std::mt19937& random) {
  TGridSaveOptions options;
  options.QuoteAllCells = random() % 2;
  options.EmptyCellQuotes = random() % 2;
  options.CaretEscapes = random() % 5 == 0;
  options.OemConvert = random() % 7 == 0;
  // A delimiter of 0 stands for the default comma, as the Python test's Run{0, ","} shows. The
  // section sign is a delimiter of more than one byte in UTF-8.
  options.Delimiter = std::array<char32_t, 4>{0, U';', U'\t', U'\u00A7'}[random() % 4];
  return options;
}

// The one-pass path gives what the rules give step by step, for any mix of the characters
// that matter and any options.
TEST(GridoutDelimitedCell, OnePassMatchesTheRules) {
  // The fixed seed makes the 20000 cases the same on every run, so a failure can be repeated.
  std::mt19937 random(12345);
  for (int i = 0; i < 20000; ++i) {
    const std::string text = randomCell(random, 5);
    const TDelimitedCellRules rules = TDelimitedCellRules::FromOptions(randomOptions(random));
    std::string fast;
    TDelimitedCellWriter(rules).Append(fast, text);
    // The failing cell is printed in hex, because it may hold control bytes and invalid UTF-8.
    ASSERT_EQ(fast, EncodeDelimitedCell(text, rules)) << "cell " << toHex(text);
  }
}

// A row written at once gives what the rules give cell by cell: cells short and long
// (either side of the sixteen bytes checked in one go), at the end of the row's texts or
// not, in rows shorter than sixteen bytes, and after cells left out that hold bytes the
// rules care about.
TEST(GridoutDelimitedCell, RowAtOnceMatchesTheRules) {
  std::mt19937 random(54321);
  for (int i = 0; i < 20000; ++i) {
    const TDelimitedCellRules rules = TDelimitedCellRules::FromOptions(randomOptions(random));
    // A row has one to six cells. One cell in four is a run of up to 39 "x" plus a short tail, so
    // cells fall on both sides of the sixteen-byte block.
    std::vector<std::string> cells(1 + random() % 6);
    for (std::string& cell : cells)
      cell = random() % 4 == 0 ? std::string(random() % 40, 'x') + randomCell(random, 2) : randomCell(random, 12);
    // All cells are joined into one block, and each view points into it, so AppendRow sees the
    // cells lying next to one another. The views are valid only while block is alive.
    std::string block;
    for (const std::string& cell : cells)
      block += cell;
    std::vector<std::string_view> views;
    for (std::size_t k = 0, at = 0; k < cells.size(); at += cells[k].size(), ++k)
      views.push_back(std::string_view(block).substr(at, cells[k].size()));
    // skipped is at most size minus one, so count is at least 1. The skipped cells stay in the
    // block but must not be written.
    const int skipped = static_cast<int>(random() % cells.size()); // cells before the save range
    const int count = static_cast<int>(cells.size()) - skipped;

    // The row starts with "before" to check that AppendRow adds to the string instead of replacing
    // it.
    std::string row = "before";
    TDelimitedCellWriter(rules).AppendRow(row, block, count, [&](int k) { return views[skipped + k]; });
    std::string expected = "before";
    for (int k = 0; k < count; ++k)
      expected += (k > 0 ? rules.Delimiter : "") + EncodeDelimitedCell(cells[skipped + k], rules);
    ASSERT_EQ(row, expected) << "row " << toHex(block) << " from cell " << skipped;
  }
}

TEST_F(GridoutDelimitedText, PythonReadsBackEveryHostileName) {
  const std::vector<std::string> names = hostileNames();
  struct Run {
    char32_t delimiter;
    std::string python;
    bool quoteAll;
  };
  // The runs cover the default comma, tab, the section sign, and a semicolon with every cell
  // quoted. The Python delimiter string and the quoting flag go to check_csv.py as arguments.
  for (const Run& run : {Run{0, ",", false}, Run{U'\t', "\t", false}, Run{U'\u00A7', "\u00A7", false},
                         Run{U';', ";", true}}) {
    std::vector<std::vector<std::string>> rows = {{"Name", "Index", "Name again"}};
    // Each name appears in the first and third columns with its index between them.
    for (std::size_t i = 0; i < names.size(); ++i)
      rows.push_back({names[i], std::to_string(i), names[i]});
    TCellGrid grid = gridOf(rows);
    grid.SaveOptions().Delimiter = run.delimiter;
    grid.SaveOptions().QuoteAllCells = run.quoteAll;
    const fs::path file = m_dir / "names.csv";
    const fs::path expected = m_dir / "expected.txt";
    grid.SaveAsDelimitedText(file);
    // The expected table is written with hexTable, and the check passes when the script exits with
    // 0.
    writeFile(expected, hexTable(rows));
    const CommandResult result =
        runCommandCapturing(python() + " " + shellQuoted(testScript("check_csv.py")) + " " + shellQuoted(file) + " " +
                            shellQuoted(expected) + " '" + run.python + "' " + (run.quoteAll ? "1" : "0"));
    EXPECT_EQ(result.exitCode, 0) << "delimiter " << run.python << "\n" << result.out << result.err;
  }
}

TEST_F(GridoutDelimitedText, SaveRangeAndHiddenColumns) {
  TCellGrid grid = gridOf({{"h0", "h1", "h2"}, {"a0", "a1", "a2"}, {"f0", "f1", "f2"}});
  // Row 0 is a fixed header, row 2 a fixed footer, and column 1 is hidden. By default the fixed
  // rows are written and the hidden column is left out. With IncludeFixedCells false, both the
  // header and the footer rows are dropped.
  grid.SetFixedRows(1);
  grid.SetFixedFooters(1);
  grid.HideColumn(1);
  EXPECT_EQ(save(grid), std::string(kBom) + "h0,h2\r\na0,a2\r\nf0,f2\r\n") << "the whole grid by default";
  grid.SaveOptions().IncludeHiddenCols = true;
  EXPECT_EQ(save(grid), std::string(kBom) + "h0,h1,h2\r\na0,a1,a2\r\nf0,f1,f2\r\n");
  grid.SaveOptions().IncludeFixedCells = false;
  EXPECT_EQ(save(grid), std::string(kBom) + "a0,a1,a2\r\n");
}

TEST_F(GridoutDelimitedText, EmptySaveRangeWritesOnlyThePreamble) {
  TCellGrid grid;
  // With no rows, the file holds only the preamble, or nothing at all without the encoding.
  grid.SetRowCount(0);
  EXPECT_EQ(save(grid), kBom);
  EXPECT_EQ(save(grid, false), "");
}

TEST_F(GridoutDelimitedText, WithoutEncodingWritesUtf8WithoutPreamble) {
  EXPECT_EQ(save(gridOf({{"\xC3\xA9"}}), false), "\xC3\xA9\r\n");
}

TEST_F(GridoutDelimitedText, Utf16WhenTheGridAsksForIt) {
  TCellGrid grid = gridOf({{"\xC3\xA9"}});
  grid.SaveOptions().FileEncoding = feUTF16LE;
  // UTF-16LE writes its FF FE mark and two bytes for each character, CR and LF included: eight
  // bytes in all.
  EXPECT_EQ(save(grid), std::string("\xFF\xFE\xE9\x00\r\x00\n\x00", 8));
}

TEST_F(GridoutDelimitedText, ReportsEachPercentageOnce) {
  // Each percentage of rows written is reported once: three rows give 0, 50 and 100. A single row
  // reports only 100.
  TCellGrid grid = gridOf({{"a"}, {"b"}, {"c"}});
  std::vector<int> reported;
  grid.Events().OnFileProgress = [&](int percent) { reported.push_back(percent); };
  save(grid);
  EXPECT_EQ(reported, (std::vector<int>{0, 50, 100}));
  reported.clear();
  TCellGrid one = gridOf({{"a"}});
  one.Events().OnFileProgress = [&](int percent) { reported.push_back(percent); };
  save(one);
  EXPECT_EQ(reported, (std::vector<int>{100})) << "one row must not divide by zero";
}

TEST_F(GridoutDelimitedText, AppendKeepsTheExistingLines) {
  const fs::path file = m_dir / "log.csv";
  // The old lines have mixed LF and CR LF ends. After the append, every line ends in CR LF, and
  // the preamble appears once, at the start.
  writeFile(file, std::string(kBom) + "old 1\nold 2\r\n");
  gridOf({{"new"}}).WriteDelimitedText(file, true, true);
  EXPECT_EQ(readFile(file), std::string(kBom) + "old 1\r\nold 2\r\nnew\r\n");
}

TEST_F(GridoutDelimitedText, AppendingToWhatIsNoFileIsRefusedWithoutWaitingForIt) {
  const fs::path pipe = m_dir / "log.csv";
  // Opening a named pipe for writing blocks until a reader comes. The write must fail with a
  // runtime_error that names the path, and it must leave the pipe as the folder's only entry.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  try {
    gridOf({{"new"}}).WriteDelimitedText(pipe, true, true);
    FAIL() << "a named pipe was appended to";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(pipe.string()), std::string::npos) << e.what();
  }
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(entryCount(), 1u);
}

TEST_F(GridoutDelimitedText, FailureLeavesTheOldFileAndNamesThePath) {
  const fs::path file = m_dir / "keep.csv";
  writeFile(file, "precious");
  TCellGrid grid = gridOf({{"a"}, {"b"}});
  // The handler throws while the second row is being written. The old content must survive, and no
  // temporary file may be left in the folder.
  grid.Events().OnSaveCell = [](int, int row, std::string&) {
    if (row == 1)
      throw std::runtime_error("handler failed");
  };
  EXPECT_THROW(grid.SaveAsDelimitedText(file), std::runtime_error);
  EXPECT_EQ(readFile(file), "precious");
  EXPECT_EQ(entryCount(), 1u) << "no temporary file may stay behind";

  // A folder that does not exist gives a FileWriteError whose message holds the full path.
  const fs::path missing = m_dir / "no such folder" / "x.csv";
  try {
    gridOf({{"a"}}).SaveAsDelimitedText(missing);
    FAIL() << "expected FileWriteError";
  } catch (const FileWriteError& e) {
    EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
  }
}

TEST_F(GridoutDelimitedText, FullDiskLeavesTheOldFile) {
  const fs::path file = m_dir / "big.csv";
  writeFile(file, "precious");
  TCellGrid grid;
  grid.SetColCount(1);
  grid.SetRowCount(20000);
  for (int r = 0; r < grid.RowCount(); ++r)
    grid.SetCell(0, r, std::string(200, 'x'));
  {
    // The limit is 1 MiB against about 4 MB of cells (20000 rows of 200 bytes), so the write fails
    // partway. The limit ends with the scope, before the file is read back.
    const FileSizeLimit fullDisk(1 << 20);
    EXPECT_THROW(grid.SaveAsDelimitedText(file), FileWriteError);
  }
  EXPECT_EQ(readFile(file), "precious");
  EXPECT_EQ(entryCount(), 1u);
}

TEST(GridoutOemText, RoundTripsThroughCodePage437) {
  // ASCII passes through unchanged, and the result is given back as UTF-8 text.
  EXPECT_EQ(ToOEMText("abc"), "abc");
  EXPECT_EQ(ToOEMText("\xC3\xA9"), "\xE2\x80\x9A") << "e-acute is 0x82 in 437, a low quote in 1252";
  EXPECT_EQ(ToOEMText("\xE2\x82\xAC"), "?") << "the euro sign is not in 437";
}

} // namespace
} // namespace foliant::test
