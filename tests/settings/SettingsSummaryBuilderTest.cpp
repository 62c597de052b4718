/*
 * Tests BuildSettingsSummary, which turns a SummaryInputs snapshot of the listing options, a
 * TCustomPrefs and a version string into a SummaryDocument of styled lines. The fixture fills a
 * search-mode listing and points the seven column-list pointers at Ticks lists that it owns. The
 * first test compares plainText() with the whole expected text. The second inspects per-line
 * style, colour, sample ranges and the folder link. The third switches to shell mode, turns
 * filters off and leaves the optional column lists with nothing ticked.
 */
#include "settings/SettingsSummaryBuilder.h"

#include "prefs/CheckListModel.h"
#include "prefs/TCustomPrefs.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace foliant;

namespace {

// A check list of texts and states.
class Ticks : public CheckListModel {
public:
  // Items are held by value, and setItemState changes only this copy. Indices are not
  // range-checked, so callers must stay below itemCount().
  Ticks(std::vector<std::pair<std::string, CheckState>> items) : m_items(std::move(items)) {}
  int itemCount() const override { return static_cast<int>(m_items.size()); }
  std::string itemText(int index) const override { return m_items[static_cast<std::size_t>(index)].first; }
  CheckState itemState(int index) const override { return m_items[static_cast<std::size_t>(index)].second; }
  void setItemState(int index, CheckState state) override { m_items[static_cast<std::size_t>(index)].second = state; }

private:
  std::vector<std::pair<std::string, CheckState>> m_items;
};

// In the standard list, grayed items (Name, Owner) are listed like checked ones. The documents
// list, holding one unchecked and one grayed item, gets no section in the expected summary.
constexpr CheckState kOff = CheckState::Unchecked;
constexpr CheckState kOn = CheckState::Checked;
constexpr CheckState kGray = CheckState::Grayed;

class SummaryBuilderTest : public ::testing::Test {
protected:
  SummaryBuilderTest() {
    in.searchMode = true;
    in.folderComboText = "My Docs";
    in.treeFolder = "/home/user/My Docs";
    in.filesFoldersText = "Files & Folders";
    in.subfolders = true;
    in.preFiles = true;
    in.hidden = false;
    in.dateFilter = true;
    in.dateKindText = "Modified Date";
    in.minDate = "01/02/2024";
    in.maxDate = "03/02/2024";
    in.sizeFilter = true;
    in.sizeComparisonText = "> Greater Than";
    in.sizeText = "100";
    in.exportTypeText = "WebPage (HTML)";
    in.hyperlinks = true;
    in.sortText = "Size";
    in.reverseSort = false;
    in.headersShown = true;
    in.extensionsShown = false;
    // in keeps pointers to this fixture's Ticks members, so any SummaryInputs taken from it is
    // only usable while the fixture lives.
    in.standardColumns = &standard;
    in.shortNameColumns = &shortNames;
    in.general = &general;
    in.documents = &documents;
    in.images = &images;
    in.video = &video;
    in.audio = &audio;
    prefs.Delimiter = "<TAB>";
    prefs.FontName = "DejaVu Sans";
    prefs.FontSize = 10;
    // A white font colour exercises the rule that such a colour is written in black.
    prefs.FontColor = clWhite;
    prefs.GridBackgroundColor = clNavy;
    prefs.HeaderStr = "Listing";
    prefs.HeaderFontColor = clRed;
    // Red header text on a red background exercises the readable-sample rule checked in the second
    // test.
    prefs.HeaderBackColor = clRed;
    prefs.FooterStr = "Footer text";
    prefs.ShowGrid = false;
  }

  Ticks standard {{{"Name", kGray}, {"Size", kOn}, {"Item Type", kOff}, {"Date modified", kOn}, {"Owner", kGray}}};
  Ticks shortNames {{{"8.3 Full Path", kOff}, {"8.3 FileName", kOn}}};
  Ticks general {{{"Full Path", kOn}, {"Folder Name", kOff}, {"Shared", kOn}}};
  Ticks documents {{{"Authors", kOff}, {"Title", kGray}}};
  Ticks images {{{"Date Taken", kOff}}};
  Ticks video {{{"Year", kOn}, {"Length", kOff}}};
  Ticks audio {{{"Artist", kOff}, {"Year", kOn}}};
  SummaryInputs in;
  TCustomPrefs prefs;
};

TEST_F(SummaryBuilderTest, ReportsTheListingTheLookAndTheTickedColumns) {
  const SummaryDocument doc = BuildSettingsSummary(in, prefs, "2.1");
  EXPECT_EQ(doc.plainText(), "FoliantPro 2.1\n"
                             "Selected Directory: My Docs: file:///home/user/My Docs\n"
                             "Showing: Files & Folders with recursive search of folders\n"
                             " Files output with prefix: ...\n"
                             " Hidden Files & Folders not shown\n"
                             " Dates: Modified Date between 01/02/2024 and 03/02/2024\n"
                             " Sizes: > Greater Than 100kb\n"
                             "Outputed Selected: WebPage (HTML) with Hyperlinks\n"
                             "  Deliminator Value: <TAB>\n"
                             "Font:\n"
                             " Font: DejaVu Sans 10pt\n"
                             " Font Color:  White\n"
                             " Background Color:  Navy\n"
                             "Header & Footer:\n"
                             " Header: Listing\n"
                             " Header Color:  Red\n"
                             " Header Background Color:  Red\n"
                             " Footer: Footer text\n"
                             "\n"
                             "Columns:\n"
                             " Sorted Ascending by Column: Size\n"
                             " Column Headers: Shown\n"
                             " Grid Lines: Hidden\n"
                             " Standard Column Options: \n"
                             "    Name with File extensions hidden\n"
                             "    Size\n"
                             "    Date modified\n"
                             "    Owner\n"
                             " Additional Column Options: \n"
                             "    8.3 FileName\n"
                             " Extended Column Options: \n"
                             "  General: \n"
                             "    Full Path\n"
                             "    Shared\n"
                             "  Video/Media: \n"
                             "    Year\n"
                             "  Music/Audio: \n"
                             "    Year\n");
}

TEST_F(SummaryBuilderTest, HeadingsAreNavyAndColourLinesStayReadable) {
  const SummaryDocument doc = BuildSettingsSummary(in, prefs, "2.1");
  const std::vector<SummaryLine>& lines = doc.lines();
  // Returns the first line whose text matches exactly, and throws otherwise, so a missing line
  // fails the test by name instead of reading past the end.
  const auto line = [&](const std::string& text) -> const SummaryLine& {
    for (const SummaryLine& l : lines)
      if (l.text == text)
        return l;
    throw std::runtime_error("no line " + text);
  };
  EXPECT_EQ(lines[0].style, SummaryStyle::BoldUnderline);
  EXPECT_EQ(lines[0].fontColor, clNavy);
  for (const char* heading : {"Font:", "Header & Footer:", "Columns:"}) {
    EXPECT_EQ(line(heading).style, SummaryStyle::Underline) << heading;
    EXPECT_EQ(line(heading).fontColor, clNavy) << heading;
  }
  // This sub-heading is navy like the top headings but keeps the regular style.
  EXPECT_EQ(line(" Extended Column Options: ").style, SummaryStyle::Regular);
  EXPECT_EQ(line(" Extended Column Options: ").fontColor, clNavy);
  // fontColor is optional, and an empty value leaves the colour to the view.
  EXPECT_FALSE(line("    Size").fontColor); // the view's default

  // A white font colour is written in black; its background sample shows white on navy.
  EXPECT_EQ(line(" Font Color:  White").fontColor, clBlack);
  const SummaryLine& background = line(" Background Color:  Navy");
  EXPECT_EQ(background.fontColor, clBlack);
  ASSERT_EQ(background.samples.size(), 1u);
  // The sample range starts after the label: " Background Color:  " is 20 characters long, and
  // "Navy" gives a length of 4.
  EXPECT_EQ(background.samples[0], (SummarySample {{20, 4}, clNavy, clWhite}));
  // Red on red: the sample's text turns white (red's luminance term, 0.701, counts as dark).
  EXPECT_EQ(line(" Header Color:  Red").fontColor, clRed);
  const SummaryLine& headerBack = line(" Header Background Color:  Red");
  ASSERT_EQ(headerBack.samples.size(), 1u);
  // " Header Background Color:  " is 27 characters long, and "Red" gives a length of 3.
  EXPECT_EQ(headerBack.samples[0], (SummarySample {{27, 3}, clRed, clWhite}));

  // The folder after "file://" is a link to the folder.
  const SummaryLine& folder = lines[1];
  ASSERT_TRUE(folder.link);
  EXPECT_EQ(folder.text.substr(folder.link->range.start, folder.link->range.length), "file:///home/user/My Docs");
  EXPECT_EQ(folder.link->url, "file:///home/user/My%20Docs");

  // A name that is no UTF-8 is shown as well as it can be; the link keeps its bytes.
  in.treeFolder = "/home/user/caf\xEF\xBF\xBD";
  in.treeFolderPath = "/home/user/caf\xE9";
  EXPECT_EQ(BuildSettingsSummary(in, prefs, "2.1").lines()[1].link->url, "file:///home/user/caf%E9");
}

// In shell mode the folder line shows only the combo text, padded, and has no link. Disabled
// filters print "No ... ranges specified", and "with Hyperlinks" is dropped when hyperlinks is
// off.
TEST_F(SummaryBuilderTest, ShellModeReverseSortAndNoFiltersOrExtendedColumns) {
  in.searchMode = false;
  in.folderComboText = "Trash";
  in.subfolders = false;
  in.preFiles = false;
  in.hidden = true;
  in.dateFilter = false;
  in.sizeFilter = false;
  in.hyperlinks = false;
  in.reverseSort = true;
  in.headersShown = false;
  in.extensionsShown = true;
  prefs.ShowGrid = true;
  // A single const list with nothing checked stands in for all six optional lists. It holds an
  // unchecked item and a grayed one, matching the earlier finding that a grayed item alone adds no
  // group.
  const Ticks none {{{"Full Path", kOff}, {"Title", kGray}}};
  in.shortNameColumns = in.general = in.documents = in.images = in.video = in.audio = &none;
  const SummaryDocument doc = BuildSettingsSummary(in, prefs, "2.1");
  const std::string text = doc.plainText();
  EXPECT_NE(text.find("\nSelected Directory:   Trash\nShowing: Files & Folders with non-recursive search of folders\n"
                      " Hidden Files & Folders shown\n No Date ranges specified\n No Size ranges specified\n"
                      "Outputed Selected: WebPage (HTML)\n"),
            std::string::npos)
      << text;
  EXPECT_FALSE(doc.lines()[1].link);
  EXPECT_NE(text.find("\n Sorted Descending by Column: Size\n Column Headers: Hidden\n Grid Lines: Shown\n"),
            std::string::npos);
  // The shown-extensions wording capitalises "Extensions", unlike the hidden form, and both
  // strings are pinned exactly.
  EXPECT_NE(text.find("\n    Name with File Extensions shown\n"), std::string::npos);
  // With nothing ticked, the Additional and Extended section headers still close the document,
  // with no items beneath them.
  EXPECT_EQ(doc.lines().back().text, " Extended Column Options: ");
  EXPECT_EQ(doc.lines()[doc.lines().size() - 2].text, " Additional Column Options: ");
}

} // namespace
