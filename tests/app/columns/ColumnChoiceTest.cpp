// The check lists and the file list's columns in step, both ways, and the guards.
#include <gtest/gtest.h>

#include "app/columns/TColumnChoice.h"
#include "app/columns/TFileListColumnSet.h"
#include "app/columns/TMyShellColumns.h"
#include "platform/props/ShellPropertyKeys.h"
#include "tests/app/columns/ColumnsTestSupport.h"

namespace foliant {
namespace {

using test::click;
using test::countOf;
using test::headers;

class ColumnChoiceTest : public ::testing::Test {
protected:
  // Each test starts after SFLCreateColumns has already run once, so the counters and ticks they
  // check begin from the state left by that first rebuild.
  ColumnChoiceTest() : columns(list), choice(host, columns) {
    choice.SFLCreateColumns(nullptr);  // the first showing
  }
  // Members are built in declaration order, so host and list exist before columns and choice take
  // references to them in the initializer list; reordering these declarations would hand them
  // objects not yet built.
  test::FakeColumnHost host;
  TFileListModel list;
  TFileListColumnSet columns;
  TColumnChoice choice;
};

// The first rebuild must clear both the first-run and dirty flags without calling RefreshFileList,
// and must leave Name and Size shown but not Date created.
TEST_F(ColumnChoiceTest, FirstRebuildAppliesTheListsWithoutRelisting) {
  EXPECT_FALSE(choice.ColumnsFirstRun());
  EXPECT_FALSE(choice.ColumnsDirty());
  EXPECT_EQ(host.refreshes, 0);
  const auto shown = headers(list);
  EXPECT_EQ(countOf(shown, "Name"), 1);
  EXPECT_EQ(countOf(shown, "Size"), 1);
  EXPECT_EQ(countOf(shown, "Date created"), 0);
  // Row 0 of the items list is expected grayed and not enabled, which the clear-all test relies on
  // too.
  EXPECT_TRUE(choice.clbItems().grayed(0));
  EXPECT_FALSE(choice.clbItems().itemEnabled(0));
}

// Year exists in both the audio and video lists, so ticking it in one must tick the other and
// still add a single column and a single refresh.
TEST_F(ColumnChoiceTest, YearTickedInAudioTicksVideoAndShowsOneColumn) {
  click(choice.clbAudio(), "Year", true);
  EXPECT_TRUE(choice.clbVideo().checked(choice.clbVideo().indexOf("Year")));
  EXPECT_EQ(countOf(headers(list), "Year"), 1);
  EXPECT_EQ(host.refreshes, 1);  // relisted once, not once per list
  click(choice.clbVideo(), "Year", false);
  EXPECT_FALSE(choice.clbAudio().checked(choice.clbAudio().indexOf("Year")));
  EXPECT_EQ(countOf(headers(list), "Year"), 0);
  // "Genre" has no twin.
  click(choice.clbAudio(), "Genre", true);
  EXPECT_EQ(countOf(headers(list), "Genre"), 1);
  // indexOf gives -1 for a caption the list does not hold.
  EXPECT_EQ(choice.clbVideo().indexOf("Genre"), -1);
}

// A toggle from the header menu counts as a relist (SHTChange), not a refresh, and must carry back
// into the check lists.
TEST_F(ColumnChoiceTest, HeaderMenuUnticksTheListAndRelists) {
  click(choice.clbAudio(), "Genre", true);
  // Taken as a baseline, because the earlier click may already have moved the counter.
  const int relists = host.relists;
  choice.headerMenuToggled(TMyShellColumns::Genre(), false);
  EXPECT_FALSE(choice.clbAudio().checked(choice.clbAudio().indexOf("Genre")));
  EXPECT_EQ(countOf(headers(list), "Genre"), 0);
  EXPECT_EQ(host.relists, relists + 1);
  // Showing "Bit Rate" there ticks it in both media lists.
  choice.headerMenuToggled(TMyShellColumns::BitRate(), true);
  EXPECT_TRUE(choice.clbAudio().checked(choice.clbAudio().indexOf("Bit Rate")));
  EXPECT_TRUE(choice.clbVideo().checked(choice.clbVideo().indexOf("Bit Rate")));
  // Ends holding the visible flag of the last menu item captioned "Bit Rate", and stays false if
  // there is none.
  bool listed = false;
  for (const THeaderMenuItem& item : choice.headerMenuItems()) {
    if (item.caption == "Bit Rate") listed = item.visible;
  }
  EXPECT_TRUE(listed);
}

// Each case refuses the same tick with its own message: not idle gives the wait message, and idle
// but outside search mode gives the folders-only message.
TEST_F(ColumnChoiceTest, RefusedWhileBusyOrInShellMode) {
  const struct {
    bool idle;
    bool search;
    const char* message;
  } cases[] = {{false, true, "Please wait for Process to complete"},
               {true, false, "Column Options only available to standard Folders"}};
  for (const auto& c : cases) {
    host.idle = c.idle;
    host.search = c.search;
    // Cleared per case so the size check counts only the message from this click.
    host.messages.clear();
    click(choice.clbImages(), "Width", true);
    EXPECT_FALSE(choice.clbImages().checked(choice.clbImages().indexOf("Width"))) << c.message;
    EXPECT_EQ(countOf(headers(list), "Width"), 0);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], c.message);
  }
  // A refused untick comes back ticked.
  host.idle = false;
  click(choice.clbItems(), "Size", false);
  EXPECT_TRUE(choice.clbItems().checked(choice.clbItems().indexOf("Size")));
  EXPECT_EQ(countOf(headers(list), "Size"), 1);
}

// Clearing must untick every row of every list without a refresh, while the header is left with
// exactly Name and In Folder, in that order.
TEST_F(ColumnChoiceTest, ClearAllKeepsNameAndDoesNotRelist) {
  click(choice.clbGeneral(), "Perceived Type", true);
  click(choice.clb83(), "8.3 FileName", true);
  // Baseline taken after the two ticks, which may each have refreshed.
  const int refreshes = host.refreshes;
  choice.btnClearAdvColClick();
  EXPECT_EQ(host.refreshes, refreshes);
  for (IColumnCheckList* l : choice.lists()) {
    for (int row = 0; row < l->count(); ++row) EXPECT_FALSE(l->checked(row)) << l->text(row).toStdString();
  }
  EXPECT_TRUE(choice.clbItems().grayed(0));
  EXPECT_EQ(headers(list), (std::vector<QString>{"Name", "In Folder"}));
}

TEST_F(ColumnChoiceTest, ShortNameColumnsFollowTheirTicks) {
  click(choice.clb83(), "8.3 FileName", true);
  EXPECT_EQ(countOf(headers(list), "8.3 FileName"), 1);
  EXPECT_EQ(countOf(headers(list), "8.3 Full Path"), 0);
  // Only the short-name key is requested from the list for this column.
  EXPECT_EQ(list.valueKeys(), std::vector<TPropertyKey>{pkey::keys().shortName});
  click(choice.clb83(), "8.3 FileName", false);
  EXPECT_EQ(countOf(headers(list), "8.3 FileName"), 0);
  // Busy: the tick goes back to whether the column exists.
  host.idle = false;
  click(choice.clb83(), "8.3 Full Path", true);
  // Reads row 0 directly rather than looking the caption up.
  EXPECT_FALSE(choice.clb83().checked(0));
}

// restoreStates fills by position: {1, 0, 2} sets entries 0 to 2, and entry 3 reads 0; a longer
// input still leaves exactly one stored state per row.
TEST_F(ColumnChoiceTest, StoredStatesRestoreByIndex) {
  // A reference dynamic_cast throws std::bad_cast if the audio list is not a TColumnCheckList.
  auto& audio = dynamic_cast<TColumnCheckList&>(choice.clbAudio());
  audio.restoreStates({1, 0, 2});
  EXPECT_EQ(audio.storedStates()[0], 1);
  EXPECT_EQ(audio.storedStates()[2], 2);
  EXPECT_EQ(audio.storedStates()[3], 0);
  std::vector<int> tooMany(40, 1);
  audio.restoreStates(tooMany);
  EXPECT_EQ(static_cast<int>(audio.storedStates().size()), audio.count());
}

} // namespace
} // namespace foliant

#include <QListWidget>

#include "app/columns/TListWidgetColumnList.h"

namespace foliant {
namespace {

// The window's own list widgets behind the same choice: the program's ticks run under a
// signal blocker, so the twin list's handler does not run again.
TEST(ColumnChoiceWidgets, MirrorAndRefusalOnListWidgets) {
  // Declared before adapters, so the adapters are destroyed first while the widgets they refer to
  // still exist.
  std::vector<std::unique_ptr<QListWidget>> widgets;
  std::vector<std::unique_ptr<TListWidgetColumnList>> adapters;
  TColumnChoice::Lists lists{};
  for (std::size_t i = 0; i < 7; ++i) {
    auto widget = std::make_unique<QListWidget>();
    // Each widget gets the captions of the matching slot of listItems, all user-checkable and
    // unticked.
    for (const QString& text : TColumnChoice::listItems()[i]) {
      auto* item = new QListWidgetItem(text, widget.get());
      item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      item->setCheckState(Qt::Unchecked);
    }
    // The widget stays at the same address when its unique_ptr moves into widgets, so the
    // adapter's reference stays valid.
    adapters.push_back(std::make_unique<TListWidgetColumnList>(*widget, i == 1 ? 1 : 2));
    lists[i] = adapters.back().get();
    widgets.push_back(std::move(widget));
  }
  test::FakeColumnHost host;
  TFileListModel list;
  TFileListColumnSet columns(list);
  // This constructor takes the given adapters in place of the choice's own list models.
  TColumnChoice choice(host, columns, lists);
  choice.SFLCreateColumns(nullptr);

  // Assumes slot 6 holds the audio list and slot 5 the video list.
  QListWidget& audio = *widgets[6];
  QListWidget& video = *widgets[5];
  // Setting the state on the widget item goes through the widget's own signals, as a click would.
  audio.item(choice.clbAudio().indexOf("Length"))->setCheckState(Qt::Checked);  // the user's click
  EXPECT_EQ(video.item(choice.clbVideo().indexOf("Length"))->checkState(), Qt::Checked);
  EXPECT_EQ(countOf(headers(list), "Length"), 1);
  EXPECT_EQ(host.refreshes, 1);

  host.idle = false;
  video.item(choice.clbVideo().indexOf("Rating"))->setCheckState(Qt::Checked);
  // The refused tick must be put back to Unchecked on the widget itself.
  EXPECT_EQ(video.item(choice.clbVideo().indexOf("Rating"))->checkState(), Qt::Unchecked);
  EXPECT_EQ(host.messages, std::vector<QString>{"Please wait for Process to complete"});
}

} // namespace
} // namespace foliant
