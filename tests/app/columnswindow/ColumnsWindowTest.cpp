// The main window with its listing and its column, sort, favourites and navigation commands:
// the check lists, the header menu, gpSort, the headers, the favourites menu and the
// double-click drive real listings of real folders and write the settings file.
#include "app/TCheckListBoxEx.h"
#include "app/TFormColumns.h"
#include "app/TFormSettings.h"
#include "app/TRollOutPanel.h"
#include "app/TUpDown.h"
#include "app/listing/TSearchFileList.h"
#include "platform/props/samples/SampleFiles.h"
#include "prefs/TAppXMLFileStorage.h"
#include "settings/TfrmSettings.h"
#include "tests/app/listingwindow/ListingWindowFixture.h"
#include "tests/platform/fs/FsFixtures.h"
#include "tests/platform/os/MountedImage.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/WindowWatch.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

using namespace foliant;

namespace {

class ColumnsWindowTest : public test::ListingWindowFixture {
protected:
  void installParts(TForm1& form) override {
    m_columns = &TFormColumns::install(form, *m_listing);
    // "Options": the settings dialog, its shortcuts and entries in folders of the test.
    TfrmSettings::Options options;
    options.executable = (m_temp / "bin/foliantpro").string();
    options.contextMenuPlaces = ContextMenuPlaces {.data = m_temp / "share", .config = m_temp / "config", .configDefaults = {}};
    options.administrator = false;
    options.desktopFolder = (m_temp / "Desktop").string() + "/";
    options.programsFolder = (m_temp / "applications").string() + "/";
    auto* dialog = new TfrmSettings(*new TFormSettings(form), std::move(options));
    form.setSettingsDialog([dialog](TForm1&, TCustomPrefs& prefs) { dialog->Execute(prefs); });
  }

  [[nodiscard]] std::vector<QString> headers() const {
    std::vector<QString> out;
    for (int c = 0; c < fileList().columnCount(); ++c)
      out.push_back(fileList().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    return out;
  }
  [[nodiscard]] int columnNamed(const QString& caption) const {
    const std::vector<QString> all = headers();
    const auto it = std::find(all.begin(), all.end(), caption);
    return it == all.end() ? -1 : static_cast<int>(it - all.begin());
  }
  [[nodiscard]] int countOf(const QString& caption) const {
    const std::vector<QString> all = headers();
    return static_cast<int>(std::count(all.begin(), all.end(), caption));
  }
  [[nodiscard]] int rowOf(const QString& name) const {
    for (int row = 0; row < fileList().rowCount(); ++row)
      if (fileList().caption(row) == name)
        return row;
    return -1;
  }
  [[nodiscard]] QString cell(const QString& name, const QString& column) const {
    const int row = rowOf(name);
    const int c = columnNamed(column);
    return row < 0 || c < 0 ? QStringLiteral("<missing>") : fileList().columnText(row, c);
  }
  [[nodiscard]] std::vector<QString> names() const {
    std::vector<QString> out;
    for (int row = 0; row < fileList().rowCount(); ++row)
      out.push_back(fileList().caption(row));
    return out;
  }

  static QListWidgetItem* item(TCheckListBoxEx* list, const char* text) {
    const QList<QListWidgetItem*> found = list->findItems(QString::fromUtf8(text), Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
  }
  // The user's tick or untick of a check-list item.
  static void tick(TCheckListBoxEx* list, const char* text, bool on) {
    item(list, text)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  static bool ticked(TCheckListBoxEx* list, const char* text) { return item(list, text)->checkState() == Qt::Checked; }

  // A click on a header section of the file list.
  void clickHeader(int column) const {
    QHeaderView* header = m_listing->fileListView()->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(column) + 4, 4));
  }

  [[nodiscard]] std::unique_ptr<TAppXMLFileStorage> storedSettings() const {
    return std::make_unique<TAppXMLFileStorage>(settingsFile());
  }

  TFormColumns* m_columns = nullptr;
};

TEST_F(ColumnsWindowTest, YearTickedInTheAudioListShowsOneColumnWithTheTagsValue) {
  test::TempDir dir;
  samples::writeWav(dir.path() + "/song.wav", 1, 8000, {{"ARTIST", "Ana Folk"}, {"DATE", "2019"}});
  test::writeBytes(dir.path() + "/notes.txt", 5);
  {
    auto form = showListingOf(dir.path());
    const TForm1Controls& ui = form->controls();
    tick(ui.clbAudio, "Year", true);
    EXPECT_TRUE(ticked(ui.clbVideo, "Year"));
    EXPECT_EQ(countOf("Year"), 1);
    ASSERT_TRUE(waitForIdle(*form));
    ASSERT_TRUE(test::waitUntil([&] { return cell("song.wav", "Year") == "2019"; })) << cell("song.wav", "Year").toStdString();
    EXPECT_EQ(cell("notes.txt", "Year"), "");
    // The video list's untick takes the audio list's tick and the column with it.
    tick(ui.clbVideo, "Year", false);
    EXPECT_FALSE(ticked(ui.clbAudio, "Year"));
    EXPECT_EQ(countOf("Year"), 0);
    ASSERT_TRUE(waitForIdle(*form));
    for (const char* name : {"Artist", "Year"}) {
      tick(ui.clbAudio, name, true);
      ASSERT_TRUE(waitForIdle(*form));
    }
    EXPECT_TRUE(m_messages->informations.isEmpty()) << m_messages->informations.join('|').toStdString();
    form->close();
  }
  // The next start puts the ticks back without taking them for clicks, and shows the
  // columns at once.
  auto form = showListingOf(dir.path());
  EXPECT_TRUE(ticked(form->controls().clbVideo, "Year"));
  EXPECT_EQ(countOf("Year"), 1);
  EXPECT_EQ(countOf("Artist"), 1);
  ASSERT_TRUE(test::waitUntil([&] { return cell("song.wav", "Artist") == "Ana Folk"; }));
  EXPECT_TRUE(m_messages->informations.isEmpty()) << m_messages->informations.join('|').toStdString();
  form->close();
}

TEST_F(ColumnsWindowTest, TheHeaderMenuShowsAndHidesColumnsAndTheListsFollow) {
  test::TempDir dir;
  for (const char* name : {"m.txt", "b.txt", "x.txt", "a.txt", "k.txt"})
    test::writeBytes(dir.path() + "/" + name, 10);
  auto form = showListingOf(dir.path());
  const TForm1Controls& ui = form->controls();
  const auto toggle = [&](const QString& panel, const QString& column) {
    QMenu menu;
    m_columns->fillHeaderMenu(menu);
    for (QAction* sub : menu.actions()) {
      if (sub->text() != panel)
        continue;
      for (QAction* entry : sub->menu()->actions())
        if (entry->text() == column)
          return entry->trigger();
    }
    ADD_FAILURE() << "no menu entry " << panel.toStdString() << " / " << column.toStdString();
  };

  toggle("Music / Audio Files", "Genre");
  EXPECT_TRUE(ticked(ui.clbAudio, "Genre"));
  EXPECT_EQ(countOf("Genre"), 1);
  ASSERT_TRUE(waitForIdle(*form));
  // The listing that the change started is sorted as before.
  EXPECT_EQ(names(), (std::vector<QString> {"a.txt", "b.txt", "k.txt", "m.txt", "x.txt"}));

  toggle("Standard Options", "Size");
  EXPECT_FALSE(ticked(ui.clbItems, "Size"));
  EXPECT_EQ(countOf("Size"), 0);
  ASSERT_TRUE(waitForIdle(*form));
  toggle("Video / Media", "Bit Rate");
  EXPECT_TRUE(ticked(ui.clbAudio, "Bit Rate"));
  EXPECT_TRUE(ticked(ui.clbVideo, "Bit Rate"));
  EXPECT_EQ(countOf("Bit Rate"), 1);
  ASSERT_TRUE(waitForIdle(*form));

  // "Clear All": every tick goes but the grayed "Name"; nothing is listed again.
  ui.btnClearAdvCol->click();
  EXPECT_TRUE(form->state().IsIdle);
  EXPECT_EQ(headers(), (std::vector<QString> {"Name", "In Folder"}));
  EXPECT_EQ(ui.clbItems->itemState(0), CheckState::Grayed);
  EXPECT_FALSE(ticked(ui.clbAudio, "Genre"));

  // The panels' "-" and "+".
  ui.btnCollapseAll->click();
  for (TRollOutPanel* panel : {ui.cpGeneral, ui.cpDocuments, ui.cpImages, ui.cpVideo, ui.cpAudio})
    EXPECT_TRUE(panel->collapsed()) << panel->objectName().toStdString();
  ui.btnExpandAll->click();
  EXPECT_FALSE(ui.cpAudio->collapsed());
  form->close();
}

TEST_F(ColumnsWindowTest, ColumnChangesWaitForTheListing) {
  auto form = startHeldRecursiveListing();
  const TForm1Controls& ui = form->controls();
  ASSERT_FALSE(form->state().IsIdle);

  tick(ui.clbImages, "Width", true);
  EXPECT_FALSE(ticked(ui.clbImages, "Width"));
  EXPECT_EQ(countOf("Width"), 0);
  EXPECT_EQ(m_messages->informations, QStringList {"Please wait for Process to complete"});
  // The 8.3 list's ticks go back to the columns there are.
  tick(ui.clb83, "8.3 FileName", true);
  EXPECT_FALSE(ticked(ui.clb83, "8.3 FileName"));
  EXPECT_EQ(countOf("8.3 FileName"), 0);

  ui.StopSearchButton->click();
  ASSERT_TRUE(waitForIdle(*form));
  tick(ui.clb83, "8.3 FileName", true);
  EXPECT_EQ(countOf("8.3 FileName"), 1);
  EXPECT_EQ(m_listing->fileListView()->columnWidth(columnNamed("8.3 FileName")), 100);

  // A virtual folder has no column options.
  ASSERT_TRUE(m_listing->tree()->selectPlace(TFolderLocation::Kind::Trash));
  ASSERT_TRUE(waitForIdle(*form));
  tick(ui.clbAudio, "Genre", true);
  EXPECT_FALSE(ticked(ui.clbAudio, "Genre"));
  EXPECT_EQ(m_messages->informations.last(), "Column Options only available to standard Folders");
  form->close();
}

// Cards of a recorder taken in turn in one place, their files alike in name, size and times
// (FAT keeps no change time and makes its inode numbers up, so device and inode repeat too):
// each card shows its own values, when its folder is listed again and at the Refresh; and the
// Refresh reads a file rewritten in place with its size and times kept.
TEST_F(ColumnsWindowTest, ACardInTheSamePlaceAsAnotherShowsItsOwnValues) {
  FOLIANT_REQUIRE_TOOLS("dosfstools", "fusefat");
  ASSERT_EQ(::geteuid(), 0u) << "mounting an image needs root";
  namespace fs = std::filesystem;
  test::TempDir dir;
  std::optional<test::MountedImage> card;
  // A time FAT can hold (even seconds, before 2108).
  const auto putTimeBack = [&](const char* name) {
    const struct timespec times[2] = {{1'600'000'000, 0}, {1'600'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (card->root() / name).c_str(), times, 0), 0);
  };
  const auto insert = [&](const char* image, const char* artist, const char* title) {
    card.reset();
    card.emplace(test::MountedImage::Kind::Fat, dir.path(), image);
    const fs::path root = card->root();
    samples::writeWav((root / "REC0001.WAV").string(), 1, 8000, {{"ARTIST", artist}});
    samples::writePdf((root / "NOTES.PDF").string(), 1, {{"Title", title}});
    for (const char* name : {"REC0001.WAV", "NOTES.PDF"})
      putTimeBack(name);
  };
  // What the program could tell the cards' files by, but the mount. The device number is left
  // out: a card taken out frees its number for the next, but another test's mount made
  // meanwhile may take it first.
  const auto looks = [&] {
    std::string out;
    for (const char* name : {"REC0001.WAV", "NOTES.PDF"}) {
      struct stat st {};
      EXPECT_EQ(::stat((card->root() / name).c_str(), &st), 0);
      for (const auto field : {std::uint64_t(st.st_ino), std::uint64_t(st.st_size), std::uint64_t(st.st_mtime),
                               std::uint64_t(st.st_ctime)})
        out += std::to_string(field) + " ";
    }
    return out;
  };
  const auto shows = [&](const char* artist, const char* title) {
    return test::waitUntil([&] { return cell("REC0001.WAV", "Artist") == artist && cell("NOTES.PDF", "Title") == title; });
  };
  const auto shown = [&] {
    return (cell("REC0001.WAV", "Artist") + " | " + cell("NOTES.PDF", "Title")).toStdString();
  };

  insert("card-a.img", "Card A", "Notes A");
  const std::string cardA = looks();
  const std::string place = card->root().string();
  auto form = showListingOf(place);
  const TForm1Controls& ui = form->controls();
  tick(ui.clbAudio, "Artist", true);
  ASSERT_TRUE(waitForIdle(*form));
  tick(ui.clbDocuments, "Title", true);
  ASSERT_TRUE(waitForIdle(*form));
  ASSERT_TRUE(shows("Card A", "Notes A")) << shown();

  insert("card-b.img", "Card B", "Notes B");
  ASSERT_EQ(looks(), cardA) << "the cards' files should look alike";
  choose(*form, dir.path());
  choose(*form, place);
  EXPECT_TRUE(shows("Card B", "Notes B")) << shown();

  // Rewritten in place (the volume cannot cut a file short), its times put back: only the
  // Refresh tells.
  samples::writeWav(dir.path() + "/retagged.wav", 1, 8000, {{"ARTIST", "Card C"}});
  const std::string retagged = test::readFile(dir.path() + "/retagged.wav");
  {
    std::fstream over(card->root() / "REC0001.WAV", std::ios::binary | std::ios::in | std::ios::out);
    ASSERT_TRUE(over.write(retagged.data(), static_cast<std::streamsize>(retagged.size())).flush());
  }
  putTimeBack("REC0001.WAV");
  ASSERT_EQ(looks(), cardA);
  ui.btnRefresh->click();
  ASSERT_TRUE(waitForIdle(*form));
  EXPECT_TRUE(shows("Card C", "Notes B")) << shown();

  insert("card-a-again.img", "Card A", "Notes A");
  ui.btnRefresh->click();
  ASSERT_TRUE(waitForIdle(*form));
  EXPECT_TRUE(shows("Card A", "Notes A")) << shown();
  form->close();
}

TEST_F(ColumnsWindowTest, SortingBySizeKeepsEqualFoldersInNameOrder) {
  test::TempDir dir;
  const std::vector<std::string> folders {"f3", "f0", "f7", "f1", "f9", "f4", "f2", "f8", "f6", "f5"};
  for (const std::string& folder : folders) {
    mkdir((dir.path() + "/" + folder).c_str(), 0755);
    test::writeBytes(dir.path() + "/" + folder + "/inside.bin", 300);
  }
  test::writeBytes(dir.path() + "/small.txt", 10);
  test::writeBytes(dir.path() + "/large.txt", 5000);
  auto form = showListingOf(dir.path());
  const TForm1Controls& ui = form->controls();
  ui.cbFolderSizes->click(); // "SLOW on larger directories...Continue": Yes
  ASSERT_TRUE(waitForIdle(*form));
  // Reading a folder's size starts its computation.
  const int size = columnNamed("Size");
  for (int row = 0; row < fileList().rowCount(); ++row)
    (void)fileList().data(fileList().index(row, size), Qt::DisplayRole);
  ASSERT_TRUE(test::waitUntil([&] {
    for (int row = 0; row < fileList().rowCount(); ++row)
      if (fileList().isFolder(row) && !fileList().folderSize(fileList().entryAt(row)))
        return false;
    return true;
  }));

  const std::vector<QString> bySize {"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "small.txt", "large.txt"};
  ui.gpSort->setCurrentIndex(ui.gpSort->findText("Size"));
  ui.btnSort->click();
  EXPECT_EQ(names(), bySize);
  EXPECT_EQ(form->statusText(1), "Ready...");
  ui.btnSort->click();
  EXPECT_EQ(names(), bySize) << "sorting again keeps the order";

  // The header: a new column sorts ascending, the same one again reverses everything.
  clickHeader(0);
  clickHeader(size);
  EXPECT_EQ(names(), bySize);
  EXPECT_EQ(ui.gpSort->currentText(), "Size");
  clickHeader(size);
  EXPECT_EQ(names(), std::vector<QString>(bySize.rbegin(), bySize.rend()));
  EXPECT_TRUE(m_columns->sortChoice().reverseSortOrder());
  EXPECT_EQ(m_listing->fileListView()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
  EXPECT_EQ(form->statusText(1), "Ready...");

  // A new listing keeps the column and the reversed order.
  ui.btnRefresh->click();
  ASSERT_TRUE(waitForIdle(*form));
  EXPECT_EQ(m_listing->fileListView()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
  EXPECT_EQ(fileList().sortColumn(), size);
  EXPECT_EQ(fileList().sortOrder(), Qt::DescendingOrder);
  form->close();
}

TEST_F(ColumnsWindowTest, TheSortListOffersTheShownColumns) {
  test::TempDir dir;
  test::makeSmallFixture(dir.path());
  auto form = showListingOf(dir.path());
  const TForm1Controls& ui = form->controls();
  EXPECT_EQ(ui.gpSort->currentText(), "Name");
  tick(ui.clbItems, "Owner", true);
  ASSERT_TRUE(waitForIdle(*form));
  m_listing->fileListView()->setColumnHidden(columnNamed("In Folder"), true);
  // Opening the list (here by a key) fills it from the file list's shown columns.
  QTest::keyClick(ui.gpSort, Qt::Key_End);
  QStringList entries;
  for (int i = 0; i < ui.gpSort->count(); ++i)
    entries << ui.gpSort->itemText(i);
  EXPECT_EQ(entries, (QStringList {"Name", "Size", "Item Type", "Date modified", "Owner"}));
  // The key chose the last entry and sorted by it.
  EXPECT_EQ(ui.gpSort->currentText(), "Owner");
  EXPECT_EQ(fileList().sortColumn(), columnNamed("Owner"));
  form->close();
}

TEST_F(ColumnsWindowTest, FavouritesAreAddedChosenAndCleared) {
  test::TempDir dir;
  const std::string folder = dir.path() + "/R&D";
  mkdir(folder.c_str(), 0755);
  test::writeBytes(folder + "/plan.txt", 10);
  const QString caption = QString::fromStdString(folder);
  const auto menuTexts = [](const TForm1Controls& ui) {
    QStringList texts;
    for (QAction* action : ui.puFavs->actions())
      texts << action->text();
    return texts;
  };
  {
    auto form = makeForm();
    show(*form);
    const TForm1Controls& ui = form->controls();
    emit ui.puFavs->aboutToShow();
    EXPECT_FALSE(ui.ClearList1->isEnabled());
    choose(*form, folder);
    ui.btnFav->click();
    ui.btnFav->click();
    ASSERT_TRUE(m_listing->tree()->selectPlace(TFolderLocation::Kind::Trash));
    ASSERT_TRUE(waitForIdle(*form));
    ui.btnFav->click();
    EXPECT_EQ(m_messages->informations,
              (QStringList {caption + " Added", "Item already Exists in Favourites", "[Recycle Bin] Added"}));
    EXPECT_EQ(menuTexts(ui), (QStringList {"Clear List", "", QString(caption).replace("&", "&&"), "[Recycle Bin]"}));

    // Choosing a favourite lists it: a folder, then the Recycle Bin in the shell list.
    ui.puFavs->actions()[2]->trigger();
    ASSERT_TRUE(waitForIdle(*form));
    EXPECT_EQ(m_listing->tree()->selectedLocation().path, folder);
    EXPECT_EQ(names(), std::vector<QString> {"plan.txt"});
    ui.puFavs->actions()[3]->trigger();
    ASSERT_TRUE(waitForIdle(*form));
    EXPECT_EQ(m_listing->tree()->selectedLocation().kind, TFolderLocation::Kind::Trash);
    EXPECT_TRUE(ui.SFL->isHidden());
    emit ui.puFavs->aboutToShow();
    EXPECT_TRUE(ui.ClearList1->isEnabled());
    form->close();
  }
  const auto stored = storedSettings();
  EXPECT_EQ(stored->readInteger("Form1", "FavCount", 0), 2);
  EXPECT_EQ(stored->readString("Form1", "Fav1", ""), folder);
  EXPECT_EQ(stored->readString("Form1", "Fav2", ""), "[Recycle Bin]");

  // The next run reads the keys back (they used to be written only, and the menu started
  // empty); its favourites list their folders. "Clear List" erases the section, and the
  // close writes the window's settings again.
  auto form = makeForm();
  show(*form);
  const TForm1Controls& ui = form->controls();
  EXPECT_EQ(menuTexts(ui), (QStringList {"Clear List", "", QString(caption).replace("&", "&&"), "[Recycle Bin]"}));
  ui.puFavs->actions()[2]->trigger();
  ASSERT_TRUE(waitForIdle(*form));
  EXPECT_EQ(m_listing->tree()->selectedLocation().path, folder);
  EXPECT_EQ(names(), std::vector<QString> {"plan.txt"});
  ui.ClearList1->trigger();
  EXPECT_EQ(menuTexts(ui), (QStringList {"Clear List", ""}));
  emit ui.puFavs->aboutToShow();
  EXPECT_FALSE(ui.ClearList1->isEnabled());
  form->close();
  const auto cleared = storedSettings();
  EXPECT_FALSE(cleared->keyExists("Form1", "FavCount"));
  EXPECT_FALSE(cleared->keyExists("Form1", "Fav1"));
  EXPECT_EQ(cleared->readString("Form1", "edMask.Text", "<none>"), "*");
  EXPECT_EQ(cleared->readString("Form1", "FontName", "<none>"), "Arial");
  EXPECT_EQ(cleared->readInteger("Form1\\clbItems", "Item0", -1), 2);
}

// Three things the user set that a restart lost: the size filter typed into the KB box
// (only the arrows' position was stored), the favourites (written, never read back) and the
// font size chosen in Options (never written).
TEST_F(ColumnsWindowTest, ATypedSizeFilterFavouritesAndTheFontSizeComeBackAfterARestart) {
  const std::string folder = (m_temp / "kept").string();
  test::writeFile(std::filesystem::path(folder) / "a.txt", "x");
  {
    auto form = makeForm();
    show(*form);
    const TForm1Controls& ui = form->controls();
    ui.FileSize->selectAll();
    QTest::keyClicks(ui.FileSize, "500");
    choose(*form, folder);
    ui.btnFav->click();
    const test::WhenShown options(
        [](QWidget& window) {
          auto& dialog = static_cast<TfrmSettings&>(window);
          QComboBox* size = dialog.controls().cbFSize;
          size->lineEdit()->selectAll();
          QTest::keyClicks(size->lineEdit(), "14");
          dialog.controls().btnOk->click();
        },
        test::WhenShown::windowOf<TfrmSettings>());
    ui.btnSettings->click();
    ASSERT_EQ(options.shownClass(), "foliant::TfrmSettings");
    form->close();
  }

  pugi::xml_document stored;
  ASSERT_TRUE(stored.load_file(settingsFile().c_str()));
  const pugi::xml_node section = stored.child("Configuration").child("Form1");
  EXPECT_STREQ(section.child_value("UpDown1.Position"), "500");
  EXPECT_STREQ(section.child_value("FontSize"), "14");
  EXPECT_STREQ(section.child_value("FavCount"), "1");
  EXPECT_EQ(section.child_value("Fav1"), folder);

  auto form = makeForm();
  show(*form);
  const TForm1Controls& ui = form->controls();
  EXPECT_EQ(ui.FileSize->text(), "500");
  EXPECT_EQ(ui.UpDown1->position(), 500);
  EXPECT_EQ(form->prefs()->FontSize, 14);
  ASSERT_EQ(ui.puFavs->actions().size(), 3);
  EXPECT_EQ(ui.puFavs->actions()[2]->text(), QString::fromStdString(folder));
  form->close();
}

TEST_F(ColumnsWindowTest, DoubleClickEntersAFolderAndASelectionShowsItsThumbnail) {
  test::TempDir dir;
  test::makeSmallFixture(dir.path());
  samples::writeJpeg(dir.path() + "/sub/photo.jpg", 60, 40, {});
  auto form = showListingOf(dir.path());
  const TForm1Controls& ui = form->controls();
  TSearchFileList* view = m_listing->fileListView();
  const auto doubleClick = [&](const QString& name) {
    // A double-click as the system delivers it: a click, then the double-click.
    const QPoint at = view->visualRect(fileList().index(rowOf(name), 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
  };

  doubleClick("a.txt");
  EXPECT_EQ(m_listing->tree()->selectedLocation().path, dir.path()) << "a file is no folder to enter";
  doubleClick("sub");
  ASSERT_TRUE(waitForIdle(*form));
  EXPECT_EQ(m_listing->tree()->selectedLocation().path, dir.path() + "/sub");
  EXPECT_EQ(names(), (std::vector<QString> {"d.txt", "photo.jpg"}));
  EXPECT_EQ(ui.edPrintCaption->text(), "sub") << "the header text follows the folder combo";

  view->selectionModel()->select(fileList().index(rowOf("photo.jpg"), 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  const QString photo = QString::fromStdString(dir.path() + "/sub/photo.jpg");
  ASSERT_TRUE(test::waitUntil([&] { return ui.ShellThumbnailImage1->toolTip() == photo; }));
  EXPECT_EQ(ui.ShellThumbnailImage1->pixmap().size(), QSize(60, 40));
  form->close();
}

TEST_F(ColumnsWindowTest, ACommandLineRunOffersItsFolderAsTheHeaderOfTheSave) {
  test::TempDir dir;
  const std::string folder = dir.path() + "/run folder";
  std::filesystem::create_directories(folder);
  auto form = makeForm({"/n", folder});
  QString headerAtSave;
  m_listing->setCommandLineSave([&] { headerAtSave = form->controls().edPrintCaption->text(); });
  form->show();
  ASSERT_TRUE(test::waitUntil([&] { return !form->isVisible(); }));
  EXPECT_EQ(headerAtSave, "run folder") << "the file name the save dialog offers";

  auto normalStart = makeForm();
  EXPECT_EQ(normalStart->controls().edPrintCaption->text(), "File List");
}

TEST_F(ColumnsWindowTest, TheNetworkButtonsOpenTheirDialogs) {
  auto form = makeForm();
  show(*form);
  const TForm1Controls& ui = form->controls();
  for (QPushButton* button : {ui.btnNetworkConnect, ui.btnNetworkDisconnect}) {
    QString opened;
    const test::WhenShown dialog([&](QWidget& window) {
      opened = window.windowTitle();
      window.close();
    });
    button->click();
    EXPECT_EQ(opened, button->text());
  }
  form->close();
}

} // namespace
