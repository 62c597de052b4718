// The staging grid filled from a list and styled from the preferences.
#include "gridout/TCellGrid.h"
#include "output/commands/GridStyle.h"
#include "output/commands/HyperlinkCell.h"
#include "output/commands/StagingGridFill.h"
#include "output/commands/TListSnapshot.h"
#include "prefs/TCustomPrefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

using namespace foliant;

namespace {

// Four items whose texts need care in output: a name with a semicolon and non-ASCII, a folder, a
// name with quotes, a tab, tags and a newline, and a name starting with an equals sign. Each item
// is its cells, whether it is a folder, and its full path.
TListSnapshot sampleList() {
  TListSnapshot list({"Name", "In Folder", "Size"});
  list.Items = {
      {{"café;x.txt", "/data/", "1 KB"}, false, "/data/café;x.txt"},
      {{"photos", "/data/", ""}, true, "/data/photos/"},
      {{"say \"hi\"\t<b>x</b>\n.txt", "/data/", "3 bytes"}, false, "/data/say \"hi\"\t<b>x</b>\n.txt"},
      {{"=1+1", "/data/", "4 bytes"}, false, "/data/=1+1"},
  };
  return list;
}

// Collects row r's cell texts across every column, so whole rows can be compared.
std::vector<std::string> row(const TCellGrid& grid, int r) {
  std::vector<std::string> cells;
  for (int c = 0; c < grid.ColCount(); ++c)
    cells.emplace_back(grid.Cells(c, r));
  return cells;
}

class GridFill : public ::testing::Test {
protected:
  TCellGrid grid;
  TCustomPrefs prefs;
  // The folder and date format the style uses; the style test shows the folder's last part in the
  // title lines and job name.
  TGridStyleContext style{"/data/Music", "dd/mm/yyyy hh:nn"};
};

} // namespace

TEST_F(GridFill, FileListGivesAHeaderRowAndOneIntactRowPerItem) {
  const TListSnapshot list = sampleList();
  TGridFillRequest request;
  request.DotDotFiles = true;
  std::vector<int> progress;
  FillGridFromFileList(grid, list, prefs, style, request, [&](int p) { progress.push_back(p); });
  ASSERT_EQ(grid.RowCount(), 5);
  ASSERT_EQ(grid.ColCount(), 3);
  EXPECT_EQ(row(grid, 0), (std::vector<std::string>{"Name", "In Folder", "Size"}));
  // Each item's texts stay its own cells: no joining at ";", no characters dropped.
  EXPECT_EQ(row(grid, 1), (std::vector<std::string>{"..café;x.txt", "/data/", "1 KB"}));
  // The folder item gets no .. prefix, although DotDotFiles is set.
  EXPECT_EQ(row(grid, 2), (std::vector<std::string>{"photos", "/data/", ""}));
  EXPECT_EQ(row(grid, 3)[0], "..say \"hi\"\t<b>x</b>\n.txt");
  EXPECT_EQ(row(grid, 4)[0], "..=1+1");
  // Every cell is plain text, so the tag-like and formula-like names are taken neither as markup
  // nor as formulas.
  for (int r = 0; r < grid.RowCount(); ++r)
    for (int c = 0; c < grid.ColCount(); ++c)
      EXPECT_EQ(grid.CellKind(c, r), ckText) << c << "," << r;
  // The position reaches the dialog's maximum at the last item, not before.
  EXPECT_EQ(progress, (std::vector<int>{0, 2, 4, 6}));
  // Four items report 0, 2, 4 and 6, so the last position equals the maximum of 6; an empty list
  // has a maximum of 0.
  EXPECT_EQ(FileListFillProgressMaximum(4), 6);
  EXPECT_EQ(FileListFillProgressMaximum(0), 0);
}

// Filled in steps, as a save fills while its dialog is open: a row whose texts could not be
// had is filled again by the next step, and the grid ends as a fill in one go leaves it.
TEST_F(GridFill, AFillInStepsTakesAFailedRowAgainAndEndsAsAFillInOneGo) {
  // The sample list, whose third item cannot be read the first time.
  class FailingOnce final : public IOutputList {
  public:
    [[nodiscard]] int columnCount() const override { return m_list.columnCount(); }
    [[nodiscard]] std::string columnCaption(int column) const override { return m_list.columnCaption(column); }
    [[nodiscard]] int nameColumn() const override { return m_list.nameColumn(); }
    [[nodiscard]] int itemCount() const override { return m_list.itemCount(); }
    // Throws on the third item's first read only; m_failed is mutable because itemCells is const.
    void itemCells(int item, std::vector<std::string>& cells) const override {
      if (item == 2 && !m_failed) {
        m_failed = true;
        throw std::runtime_error("read error");
      }
      m_list.itemCells(item, cells);
    }
    [[nodiscard]] bool isFolder(int item) const override { return m_list.isFolder(item); }
    [[nodiscard]] std::string fullPath(int item) const override { return m_list.fullPath(item); }

  private:
    TListSnapshot m_list = sampleList();
    mutable bool m_failed = false;
  };
  TGridFillRequest request;
  request.DotDotFiles = true;
  request.Format = fmtXLS;  // the close fits the sizes too
  const FailingOnce list;
  TFileListGridFill fill(grid, list, prefs, style, request);
  // A deadline an hour away lets each call run until it either finishes the rows or throws.
  const auto later = std::chrono::steady_clock::now() + std::chrono::hours(1);
  // The exception reaches the caller and leaves the rows unfinished; the second call fills the
  // failed row again and completes the rest.
  EXPECT_THROW(fill.FillRowsUntil(later), std::runtime_error);
  EXPECT_FALSE(fill.RowsFilled());
  fill.FillRowsUntil(later);
  EXPECT_TRUE(fill.RowsFilled());
  // Finish comes after the rows are filled. The comparison then covers the texts, the column
  // widths, which are fitted for XLS, and the header row count.
  fill.Finish();
  TCellGrid inOneGo;
  // The reference fill uses a fresh list that never fails.
  FillGridFromFileList(inOneGo, sampleList(), prefs, style, request);
  ASSERT_EQ(grid.RowCount(), inOneGo.RowCount());
  for (int r = 0; r < grid.RowCount(); ++r)
    EXPECT_EQ(row(grid, r), row(inOneGo, r)) << r;
  for (int c = 0; c < grid.ColCount(); ++c)
    EXPECT_EQ(grid.ColWidth(c), inOneGo.ColWidth(c)) << c;
  EXPECT_EQ(grid.FixedRows(), 1);
}

// The list changes while its rows go in (the progress lets the event loop run: values
// arrive, a sort ends, items come): the grid ends holding each item once, in the list's
// order at the close, with its texts as they are then.
TEST_F(GridFill, AListThatChangesWhileItFillsEndsInItsFinalOrderEachItemOnce) {
  struct Case {
    const char* what;
    // Changes `list` after row `item` was filled and tells `fill` what changed.
    std::function<void(TListSnapshot& list, TFileListGridFill& fill)> change;
  };
  // Reversing moves every item, so the fill is told that the items from index 0 on have moved.
  const auto reversed = [](TListSnapshot& list, TFileListGridFill& fill) {
    std::reverse(list.Items.begin(), list.Items.end());
    fill.ItemsMoved(0);
  };
  const Case cases[] = {
      {"a sort ends", reversed},
      {"a sort ends and a filled item's value arrives",
       [&](TListSnapshot& list, TFileListGridFill& fill) {
         reversed(list, fill);
         list.Items[0].Cells[2] = "8 x 8";
         fill.ItemsChanged(0);
       }},
      {"a filled item's value arrives",
       [](TListSnapshot& list, TFileListGridFill& fill) {
         list.Items[1].Cells[2] = "8 x 8";
         fill.ItemsChanged(1);
       }},
      {"items come",
       [](TListSnapshot& list, TFileListGridFill& fill) {
         list.Items.insert(list.Items.begin() + 1, {{"new.txt", "/data/", "1 byte"}, false, "/data/new.txt"});
         fill.ItemsMoved(1);
       }},
      {"items go",
       [](TListSnapshot& list, TFileListGridFill& fill) {
         list.Items.erase(list.Items.begin());
         fill.ItemsMoved(0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool inSteps : {false, true}) {
      SCOPED_TRACE(inSteps ? "in steps" : "in one go");
      TListSnapshot list = sampleList();
      TCellGrid filled;
      // Held in an optional so the progress callback can reach the fill by reference once emplace
      // has built it in place.
      std::optional<TFileListGridFill> fill;
      int rowsFilled = 0;
      // The third progress call applies the case's change, in the middle of the fill.
      fill.emplace(filled, list, prefs, style, TGridFillRequest{}, [&](int) {
        if (++rowsFilled == 3)
          c.change(list, *fill);
      });
      // Both paths must end alike: filling the rows in steps first, or leaving all of it to
      // Finish.
      if (inSteps) {
        // Every row in steps, as while the save dialog is open, before the close.
        fill->FillRowsUntil(std::chrono::steady_clock::now() + std::chrono::hours(1));
        EXPECT_TRUE(fill->RowsFilled());
      }
      fill->Finish();
      TCellGrid expected;
      // The expected grid is filled from the list as it stands after the change.
      FillGridFromFileList(expected, list, prefs, style, {});
      ASSERT_EQ(filled.RowCount(), expected.RowCount());
      for (int r = 0; r < filled.RowCount(); ++r)
        EXPECT_EQ(row(filled, r), row(expected, r)) << r;
    }
  }
}

TEST_F(GridFill, WithoutTheDotDotBoxNamesStayAsListed) {
  FillGridFromFileList(grid, sampleList(), prefs, style, {});
  EXPECT_EQ(grid.Cells(0, 1), "café;x.txt");
}

TEST_F(GridFill, TheDotDotPrefixGoesToTheNameColumnWhereverItIs) {
  // The second constructor argument makes column 1 the name column, so the prefix lands there and
  // not on column 0.
  TListSnapshot list({"Size", "Name"}, 1);
  list.Items = {{{"1 KB", "a.txt"}, false, "/a.txt"}};
  TGridFillRequest request;
  request.DotDotFiles = true;
  FillGridFromFileList(grid, list, prefs, style, request);
  EXPECT_EQ(row(grid, 1), (std::vector<std::string>{"1 KB", "..a.txt"}));
}

TEST_F(GridFill, HyperlinksByFormat) {
  TGridFillRequest request;
  request.Hyperlinks = true;
  request.Format = fmtHTML;
  FillGridFromFileList(grid, sampleList(), prefs, style, request);
  // Hyperlinks add a fourth column with a text caption.
  ASSERT_EQ(grid.ColCount(), 4);
  EXPECT_EQ(grid.Cells(3, 0), "Hyperlinks");
  EXPECT_EQ(grid.CellKind(3, 0), ckText);
  // For HTML the href is percent-encoded UTF-8 with / kept, while the shown path only has HTML's
  // special characters escaped; the cell is markup.
  EXPECT_EQ(grid.Cells(3, 1), "<A href=\"file:///data/caf%C3%A9%3Bx.txt\">/data/café;x.txt</A>");
  EXPECT_EQ(grid.CellKind(3, 1), ckMarkup);
  EXPECT_EQ(grid.Cells(3, 3),
            "<A href=\"file:///data/say%20%22hi%22%09%3Cb%3Ex%3C/b%3E%0A.txt\">/data/say &quot;hi&quot;\t&lt;b&gt;x&lt;/b&gt;\n.txt</A>");
  // The other columns keep their own texts.
  EXPECT_EQ(grid.Cells(0, 1), "café;x.txt");
  EXPECT_EQ(grid.ColumnStyle(3), nullptr);

  request.Format = fmtXLS;
  FillGridFromFileList(grid, sampleList(), prefs, style, request);
  // For XLS the link is a HYPERLINK formula with inner quotes doubled and the other characters
  // left raw, and its column gets an underlined font in 0xFF0000.
  EXPECT_EQ(grid.Cells(3, 3), "=HYPERLINK(\"/data/say \"\"hi\"\"\t<b>x</b>\n.txt\")");
  EXPECT_EQ(grid.CellKind(3, 3), ckFormula);
  ASSERT_NE(grid.ColumnStyle(3), nullptr);
  ASSERT_TRUE(grid.ColumnStyle(3)->Font.has_value());
  EXPECT_EQ(grid.ColumnStyle(3)->Font->color, 0xFF0000u);
  EXPECT_TRUE(grid.ColumnStyle(3)->Font->underline());

  // Every other format gets the plain path; no style is left over from the last fill.
  request.Format = fmtDelimited;
  // Refilling the same grid clears the XLS column style.
  FillGridFromFileList(grid, sampleList(), prefs, style, request);
  EXPECT_EQ(grid.Cells(3, 1), "/data/café;x.txt");
  EXPECT_EQ(grid.CellKind(3, 1), ckText);
  EXPECT_EQ(grid.ColumnStyle(3), nullptr);
}

TEST(HyperlinkCell, PathsThatAreNotUtf8LinkToTheirExactBytes) {
  // Bytes that are not UTF-8 go into the href as their own percent codes and show in the text as
  // backslash escapes.
  const THyperlinkCell link = HyperlinkCell(fmtHTML, "/data/latin1-\xE9t\xE9.txt");
  EXPECT_EQ(link.Text, "<A href=\"file:///data/latin1-%E9t%E9.txt\">/data/latin1-\\xE9t\\xE9.txt</A>");
  // RTF gets the path as it is.
  EXPECT_EQ(HyperlinkCell(fmtRTF, "/a b/").Text, "/a b/");
}

TEST_F(GridFill, ShellListHasNoHyperlinksNoPrefixAndDropsOnlyControlCharacters) {
  TListSnapshot list({"Name", "In Folder"});
  // The first item's name ends in a control byte and its folder in CRLF; the second item holds
  // non-ASCII, a euro sign and quotes, which must survive.
  list.Items = {{{"café;x.txt\x01", "Trash\r\n"}, false, "/t/café;x.txt"}, {{"Ünï € \"q\"", "x"}, true, ""}};
  TGridFillRequest request;
  request.Hyperlinks = true;
  request.DotDotFiles = true;
  request.Format = fmtHTML;
  FillGridFromShellList(grid, list, prefs, style, request);
  // Although HTML and hyperlinks are asked for, the shell list gets no link column, no .. prefix,
  // and only its control characters removed.
  ASSERT_EQ(grid.ColCount(), 2);
  EXPECT_EQ(row(grid, 0), (std::vector<std::string>{"Name", "In Folder"}));
  EXPECT_EQ(row(grid, 1), (std::vector<std::string>{"café;x.txt", "Trash"}));
  EXPECT_EQ(row(grid, 2), (std::vector<std::string>{"Ünï € \"q\"", "x"}));
}

TEST_F(GridFill, HeaderLookAndWrittenRange) {
  prefs.FontName = "DejaVu Sans";
  prefs.FontSize = 9;
  prefs.HeaderFontColor = 0x0000FF;
  prefs.HeaderBackColor = 0x00FF00;
  TGridFillRequest request;
  request.ShowHeaders = false;
  FillGridFromFileList(grid, sampleList(), prefs, style, request);
  // The header row stays fixed even with ShowHeaders off; only the save options stop writing it.
  EXPECT_EQ(grid.FixedRows(), 1);
  // The fixed font takes the preference font name and size, set bold, with the header colours.
  EXPECT_EQ(grid.FixedFont().name, "DejaVu Sans");
  EXPECT_EQ(grid.FixedFont().size, 9);
  EXPECT_TRUE(grid.FixedFont().bold());
  EXPECT_EQ(grid.FixedFont().color, 0x0000FFu);
  EXPECT_EQ(grid.FixedColor(), 0x00FF00u);
  EXPECT_FALSE(grid.SaveOptions().IncludeFixedRows);
}

TEST_F(GridFill, SizesAreFittedOnlyForTheOutputsThatDrawThem) {
  struct Case {
    TOutputFormat format;
    TOutputMode mode;
    bool sized;
  };
  // Column widths and row heights are fitted for XLS, RTF and grid printing in every mode listed,
  // and for delimited text only when printed; the other outputs keep the defaults.
  const Case cases[] = {
      {fmtXLS, mdSave, true},           {fmtXLS, mdPreview, true},        {fmtRTF, mdSave, true},
      {fmtGridPrint, mdPreview, true},  {fmtGridPrint, mdPrint, true},    {fmtDelimited, mdPrint, true},
      {fmtDelimited, mdSave, false},    {fmtHTML, mdPreview, false},      {fmtFormattedText, mdSave, false},
      {fmtPDF, mdSave, false},          {fmtPDF, mdPrint, false},         {fmtClipboardText, mdClipboard, false},
      {fmtClipboardHTML, mdClipboard, false},
  };
  for (const Case& c : cases) {
    TCellGrid filled;
    TGridFillRequest request;
    request.Format = c.format;
    request.Mode = c.mode;
    FillGridFromFileList(filled, sampleList(), prefs, style, request);
    const int nameWidth = filled.ColWidth(0);
    // Fitting shows as the name column being wider than the size column and differing from the
    // default width, and as row 1 differing from the default height.
    if (c.sized) {
      // Fitted: the names are wider than the sizes, every row as tall as its text.
      EXPECT_GT(nameWidth, filled.ColWidth(2)) << c.format << "," << c.mode;
      EXPECT_NE(nameWidth, filled.DefaultColWidth()) << c.format << "," << c.mode;
      EXPECT_NE(filled.RowHeight(1), filled.DefaultRowHeight()) << c.format << "," << c.mode;
    } else {
      for (int col = 0; col < filled.ColCount(); ++col)
        EXPECT_EQ(filled.ColWidth(col), filled.DefaultColWidth()) << c.format << "," << c.mode << " column " << col;
      for (int row = 0; row < filled.RowCount(); ++row)
        EXPECT_EQ(filled.RowHeight(row), filled.DefaultRowHeight()) << c.format << "," << c.mode << " row " << row;
    }
  }
}

TEST_F(GridFill, StyleTakesEveryPreferenceAndLeavesNothingFromTheLastOutput) {
  // The staging defaults come first, so the checks below show what ApplyGridStyle itself changes.
  grid.PrintSettings() = TPrintSettings::StagingGridDefaults();
  prefs.Bands = true;
  prefs.GridBackgroundColor = 0x111111;
  prefs.GridBackgroundColor2 = 0x222222;
  prefs.FontColor = 0x333333;
  // The <TAB> preference becomes a tab character as the delimiter.
  prefs.Delimiter = "<TAB>";
  // Hiding the grid gives a line width of 0.
  prefs.ShowGrid = false;
  prefs.HeaderDP = true;
  prefs.HeaderStr = "My list";
  ApplyGridStyle(grid, prefs, style);
  EXPECT_TRUE(grid.Bands().Active);
  EXPECT_EQ(grid.Bands().PrimaryColor, 0x111111u);
  EXPECT_EQ(grid.Bands().SecondaryColor, 0x222222u);
  EXPECT_EQ(grid.Font().color, 0x333333u);
  EXPECT_EQ(grid.SaveOptions().Delimiter, U'\t');
  EXPECT_EQ(grid.GridLineWidth(), 0);
  const TPrintSettings& page = grid.PrintSettings();
  EXPECT_EQ(page.FitToPage, fpShrink);
  EXPECT_EQ(page.PageNr, ppBottomRight);
  EXPECT_EQ(page.PagePrefix, "Page ");
  EXPECT_EQ(page.PageNumSep, " of ");
  EXPECT_EQ(page.Date, ppBottomLeft);
  EXPECT_EQ(page.DateFormat, "dd/mm/yyyy hh:nn");
  EXPECT_TRUE(page.FooterFont.italic());
  EXPECT_EQ(page.FooterFont.size, 10);
  EXPECT_EQ(page.HeaderFont.size, 18);
  EXPECT_TRUE(page.HeaderFont.underline());
  EXPECT_EQ(page.Title, ppTopLeft);
  // The title lines are HeaderStr, then the folder's last part and its full path. With HeaderDN
  // and HeaderDP off in the second call, only HeaderStr stays.
  EXPECT_EQ(page.TitleLines, (std::vector<std::string>{"My list", "Music", "/data/Music"}));
  EXPECT_EQ(page.JobName, "FoliantPro - Music");
  EXPECT_EQ(page.HeaderSize, 10);
  EXPECT_EQ(page.FooterSize, 10);
  EXPECT_EQ(page.LeftSize, 10);
  EXPECT_EQ(page.RightSize, 10);
  EXPECT_EQ(page.TitleSpacing, 10);

  // Switched off, the footers print nothing and fitting is reset, whatever was set before.
  grid.SetCell(0, 0, "old");
  grid.SetColumnStyle(0, TCellStyle{.Alignment = taRightJustify});
  prefs.FooterPN = false;
  prefs.FooterDT = false;
  prefs.ExcelFit1 = false;
  prefs.HeaderDN = false;
  prefs.HeaderDP = false;
  prefs.Bands = false;
  ApplyGridStyle(grid, prefs, style);
  EXPECT_EQ(grid.PrintSettings().PageNr, ppNone);
  EXPECT_EQ(grid.PrintSettings().Date, ppNone);
  EXPECT_EQ(grid.PrintSettings().FitToPage, fpNever);
  EXPECT_EQ(grid.PrintSettings().TitleLines, (std::vector<std::string>{"My list"}));
  EXPECT_FALSE(grid.Bands().Active);
  // With bands off, the grid's own colour is the first background colour.
  EXPECT_EQ(grid.Color(), 0x111111u);
  EXPECT_EQ(grid.Cells(0, 0), "");
  EXPECT_EQ(grid.ColumnStyle(0), nullptr);
}
