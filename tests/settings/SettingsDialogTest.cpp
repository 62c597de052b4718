/*
 * Tests the settings dialog: how it moves prefs between a TCustomPrefs and its page, keeps its
 * sample grid in step with the page, adds and deletes file-manager entries and launchers, and
 * deletes the settings file. The fixture builds a main form and a dialog whose executable path,
 * entry folders, desktop folder and programs folder all lie below a temporary folder. The dialog's
 * message boxes are RecordingPrompts, which log their text and answer as a test sets them, and its
 * restart and grid-line callbacks only count or record. execute runs Execute with a watch that
 * acts on the shown dialog and then cancels it if it is still open. DeleteSettingsTest opens the
 * dialog through the form's Options button instead.
 */
#include "settings/TfrmSettings.h"

#include "app/HelpWindow.h"
#include "app/TForm1.h"
#include "app/TFormSettings.h"
#include "app/core/TaskbarProgress.h"
#include "gridout/TCellGrid.h"
#include "platform/os/Trash.h"
#include "prefs/SettingsLocation.h"
#include "prefs/TCustomPrefs.h"
#include "settings/SettingsPage.h"
#include "settings/TColorButton.h"
#include "tests/app/RecordingMessages.h"
#include "tests/settings/RecordingPrompts.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestProcess.h"
#include "tests/support/WindowWatch.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

using namespace foliant;
namespace fs = std::filesystem;

// Kept outside the anonymous namespace, beside QString, so GoogleTest finds it by argument lookup
// and prints the text in quotes when a QString comparison fails.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// The one-level entry and the entry that takes subfolders as well.
constexpr ContextMenuKind kOneLevel = ContextMenuKind::SaveDirList;
constexpr ContextMenuKind kRecursive = ContextMenuKind::SaveDirAndSubDirList;

class SettingsDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::useHomeBelow(m_env, m_temp.path());
    // bin stands for the executable's folder: the settings file is looked for beside the
    // executable path.
    fs::create_directories(m_temp / "bin");
  }

  std::unique_ptr<TForm1> makeForm() {
    TForm1::StartupOptions options;
    // The settings file is placed by the folder of the executable, so the form and later
    // DeleteSettingsTest runs share the same file.
    options.settingsFile = settingsFilePath(m_temp / "bin");
    options.messages = m_messages;
    auto form = std::make_unique<TForm1>(std::move(options));
    form->show();
    return form;
  }

  std::unique_ptr<TfrmSettings> makeDialog(TForm1& form, bool administrator) {
    TfrmSettings::Options options;
    options.executable = executable();
    options.contextMenuPlaces = places();
    options.administrator = administrator;
    options.desktopFolder = (m_temp / "Desktop").string() + "/";
    options.programsFolder = (m_temp / "applications").string() + "/";
    options.prompts = m_prompts;
    // Counts each restart. An empty m_restartFailure counts as success; otherwise its text becomes
    // the reason the dialog reports.
    options.restartProgram = [this](QString& reason) {
      ++m_restarts;
      reason = m_restartFailure;
      return m_restartFailure.isEmpty();
    };
    // Records each grid-line setting the dialog applies to the lists. This lets tests see that OK
    // applies it once and Cancel not at all.
    options.showGridLines = [this](bool show) { m_gridLines.push_back(show); };
    // The host belongs to the form, which outlives the dialog.
    return std::make_unique<TfrmSettings>(*new TFormSettings(form), std::move(options));
  }

  // The path is never created here: it is only compared with what entries and launchers name.
  std::string executable() const { return (m_temp / "bin/foliantpro").string(); }

  // The file-manager entries' folders: the user's, below the test's home.
  ContextMenuPlaces places() const { return {m_temp / "share", m_temp / "config", {m_temp / "xdg"}}; }
  // Entries built outside the dialog, possibly for another program path, to set up what the dialog
  // finds when it is shown.
  ContextMenuEntries entries(const std::string& program) const { return {places(), program}; }

  // Runs Execute; `whileShown` acts on the shown dialog, which is then cancelled if it is
  // still open.
  static bool execute(TfrmSettings& dialog, TCustomPrefs& prefs, const std::function<void()>& whileShown) {
    // The watch runs while Execute is still under way, so the page can be edited and OK or Cancel
    // clicked from inside it.
    const test::WhenShown shown([&](QWidget&) { actThenCancel(dialog, whileShown); },
                                test::WhenShown::windowOf<TfrmSettings>());
    // Gives true after OK and false after Cancel, as the tests below check.
    return dialog.Execute(prefs);
  }
  // Runs `whileShown` on the open dialog, then cancels it if it is still open.
  static void actThenCancel(TfrmSettings& dialog, const std::function<void()>& whileShown) {
    whileShown();
    // A button the lambda already clicked has hidden the dialog, so Cancel is not clicked a second
    // time.
    if (dialog.isVisible())
      dialog.controls().btnCancel->click();
  }

  test::TempFolder m_temp;
  test::ScopedEnvironment m_env;
  // Shared with the form, as its message sink.
  std::shared_ptr<test::RecordingMessages> m_messages = std::make_shared<test::RecordingMessages>();
  // Shared with the dialog, so a test can change the answers between clicks and read what was
  // asked.
  std::shared_ptr<test::RecordingPrompts> m_prompts = std::make_shared<test::RecordingPrompts>();
  std::vector<bool> m_gridLines;
  int m_restarts = 0;
  QString m_restartFailure;
};

// Values apart from the page's defaults (font, size, delimiter, header, export type and colours),
// so that a field the page drops or resets shows up in a comparison.
TCustomPrefs editedPrefs() {
  TCustomPrefs prefs;
  prefs.FontName = "DejaVu Sans Mono";
  prefs.FontSize = 20;
  prefs.FontColor = clMaroon;
  prefs.GridBackgroundColor = clYellow;
  prefs.GridBackgroundColor2 = clAqua;
  prefs.HeaderFontColor = clWhite;
  prefs.HeaderBackColor = clNavy;
  prefs.Bands = true;
  prefs.ShowGrid = false;
  prefs.ExcelFit1 = false;
  // Shown as index 2 of the delimiter box.
  prefs.Delimiter = "| Pipe";
  prefs.HeaderStr = "Header";
  prefs.HeaderDN = false;
  prefs.HeaderDP = true;
  prefs.FooterStr = "Footer";
  prefs.FooterDT = false;
  prefs.FooterPN = false;
  prefs.ContextSaveType = "PDF Report";
  return prefs;
}

TEST_F(SettingsDialogTest, EveryUserHasEntriesOfTheirOwnAndRootsServeEveryone) {
  auto form = makeForm();
  auto user = makeDialog(*form, false);
  EXPECT_EQ(user->windowTitle(), "FoliantPro Settings");
  EXPECT_FALSE(user->controls().cbAdminRights->isChecked());
  EXPECT_TRUE(user->controls().gbContextMenu->isEnabled());
  // The group is enabled for a user too, whatever its title says.
  EXPECT_EQ(user->controls().gbContextMenu->title(), "Context Menu (Administer Rights Required)");
  // A user may add an entry: one question is asked, the entry exists afterwards, and no error is
  // shown.
  user->controls().btnContext1->click();
  EXPECT_EQ(m_prompts->questions.size(), 1);
  EXPECT_TRUE(user->contextMenuEntries().exists(kOneLevel));
  EXPECT_TRUE(m_prompts->errors.isEmpty());

  auto root = makeDialog(*form, true);
  EXPECT_TRUE(root->controls().cbAdminRights->isChecked());
  EXPECT_TRUE(root->controls().gbContextMenu->isEnabled());
  // The dialog has not been executed, so the page holds its defaults, and the sample grid is
  // already filled with its sample rows.
  EXPECT_EQ(root->controls().cbExportType->currentIndex(), 0);
  EXPECT_EQ(root->controls().cbSelectedFont->currentText(), "Arial");
  EXPECT_EQ(root->sampleGrid().Cells(2, 3), "Ccc File");

  // Left to themselves, the dialogs put a user's entries in the user's data and
  // configuration folders, and root's where every user's file manager reads them.
  for (const bool administrator : {false, true}) {
    // No entry folders are given, so the dialog chooses them itself: the user's data and
    // configuration folders, or for root the shared data folder with no configuration folder.
    TfrmSettings::Options options;
    options.administrator = administrator;
    options.prompts = m_prompts;
    TFormSettings host(*form);
    const TfrmSettings dialog(host, std::move(options));
    const ContextMenuPlaces& chosen = dialog.contextMenuEntries().places();
    EXPECT_EQ(chosen.data, administrator ? fs::path("/usr/local/share") : m_temp / "home/.local/share");
    EXPECT_EQ(chosen.config, administrator ? fs::path() : m_temp / "home/.config");
  }
  form->close();
}

TEST_F(SettingsDialogTest, OkCopiesThePageIntoThePrefsAndShowsGridLinesInTheLists) {
  auto form = makeForm();
  auto dialog = makeDialog(*form, true);
  const TfrmSettingsControls& ui = dialog->controls();
  TCustomPrefs prefs = editedPrefs();
  // The font box keeps a name that is not in its list instead of falling back to another font.
  prefs.FontName = "NoSuchFont Pro"; // not installed: kept as it is
  const bool ok = execute(*dialog, prefs, [&] {
    EXPECT_EQ(ui.cbSelectedFont->currentText(), "NoSuchFont Pro");
    EXPECT_EQ(ui.cbFSize->currentText(), "20");
    EXPECT_EQ(ui.cbFontCol->color(), clMaroon);
    EXPECT_EQ(ui.cbFontBackCol->color(), clYellow);
    EXPECT_EQ(ui.cbFontBackCol2->color(), clAqua);
    EXPECT_EQ(ui.cbHeaderFontCol->color(), clWhite);
    EXPECT_EQ(ui.cbHeaderBackCol->color(), clNavy);
    EXPECT_TRUE(ui.cbBands->isChecked());
    EXPECT_FALSE(ui.cbGridlines->isChecked());
    EXPECT_FALSE(ui.cbExcelFit1->isChecked());
    EXPECT_EQ(ui.cbDelimiter->currentIndex(), 2);
    EXPECT_EQ(ui.edHeader->text(), "Header");
    EXPECT_FALSE(ui.cbDirName->isChecked());
    EXPECT_TRUE(ui.cbFullDir->isChecked());
    EXPECT_EQ(ui.edFooter->text(), "Footer");
    EXPECT_FALSE(ui.cbFtrDT->isChecked());
    EXPECT_FALSE(ui.cbFtrPN->isChecked());
    EXPECT_EQ(ui.cbExportType->currentText(), "PDF Report");
    // The sample shows the page.
    EXPECT_TRUE(dialog->sampleGrid().Bands().Active);
    EXPECT_EQ(dialog->sampleGrid().FixedColor(), clNavy);

    ui.edHeader->setText("New header");
    ui.cbFSize->setCurrentText("14");
    ui.cbFontCol->setColor(clGreen);
    ui.cbGridlines->setChecked(true);
    // Index 1 of the delimiter box is stored as "<TAB>".
    ui.cbDelimiter->setCurrentIndex(1);
    ui.cbExportType->setCurrentIndex(1);
    ui.cbFtrPN->setChecked(true);
    // OK copies the whole page back, including the fields that were not touched.
    ui.btnOk->click();
  });
  EXPECT_TRUE(ok);
  TCustomPrefs expected = editedPrefs();
  expected.FontName = "NoSuchFont Pro";
  expected.HeaderStr = "New header";
  expected.FontSize = 14;
  expected.FontColor = clGreen;
  expected.ShowGrid = true;
  expected.Delimiter = "<TAB>";
  expected.ContextSaveType = "Excel Spreadsheet (XLS)";
  expected.FooterPN = true;
  EXPECT_EQ(prefs, expected);
  // OK applied the ticked grid-line box to the lists once.
  EXPECT_EQ(m_gridLines, std::vector<bool> {true});
  form->close();
}

TEST_F(SettingsDialogTest, CancelChangesNothing) {
  auto form = makeForm();
  auto dialog = makeDialog(*form, true);
  TCustomPrefs prefs = editedPrefs();
  // The lambda clicks Cancel itself after its edits, so none of them may reach the prefs.
  EXPECT_FALSE(execute(*dialog, prefs, [&] {
    dialog->controls().edHeader->setText("Lost");
    dialog->controls().cbBands->setChecked(false);
    dialog->controls().btnCancel->click();
  }));
  EXPECT_EQ(prefs, editedPrefs());
  // Cancel leaves the lists' grid lines alone.
  EXPECT_TRUE(m_gridLines.empty());
  form->close();
}

TEST_F(SettingsDialogTest, ASizeThatIsNoNumberKeepsTheDialogOpenWithTheEdits) {
  auto form = makeForm();
  auto dialog = makeDialog(*form, true);
  TCustomPrefs prefs;
  EXPECT_TRUE(execute(*dialog, prefs, [&] {
    dialog->controls().edHeader->setText("Kept");
    // The size box accepts any text; it is only checked when OK is pressed.
    dialog->controls().cbFSize->setCurrentText("abc");
    // The sample keeps its size while the box holds no number.
    EXPECT_EQ(dialog->sampleGrid().Font().size, 12);
    // OK with a size that is no number shows the message and keeps the dialog open with the header
    // edit still in place.
    dialog->controls().btnOk->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(m_prompts->informations, QStringList {"Size: 'abc' is not a valid font size."});
    dialog->controls().cbFSize->setCurrentText("16");
    // A valid size reaches the sample at once, before OK is pressed.
    EXPECT_EQ(dialog->sampleGrid().Font().size, 16);
    dialog->controls().btnOk->click();
  }));
  // The second OK closes the dialog and stores the corrected size along with the earlier edit.
  EXPECT_EQ(prefs.FontSize, 16);
  EXPECT_EQ(prefs.HeaderStr, "Kept");
}

TEST_F(SettingsDialogTest, ResetPageGivesTheDefaultsAndKeepsTheRunType) {
  auto form = makeForm();
  auto dialog = makeDialog(*form, true);
  TCustomPrefs prefs = editedPrefs();
  EXPECT_TRUE(execute(*dialog, prefs, [&] {
    // Reset acts on the page only; the prefs change when OK is pressed.
    dialog->controls().btnReset->click();
    EXPECT_EQ(dialog->controls().cbSelectedFont->currentText(), "Arial");
    EXPECT_EQ(dialog->controls().cbFSize->currentText(), "12");
    EXPECT_EQ(dialog->controls().cbDelimiter->currentText(), ", Comma");
    EXPECT_EQ(dialog->controls().edHeader->text(), "FoliantPro");
    // The export type is not reset: it keeps the value from the prefs, which is the run type the
    // test name refers to.
    EXPECT_EQ(dialog->controls().cbExportType->currentText(), "PDF Report");
    const TCellGrid& sample = dialog->sampleGrid();
    EXPECT_FALSE(sample.Bands().Active);
    EXPECT_EQ(sample.FixedColor(), clWhite);
    EXPECT_EQ(sample.FixedFont().color, clBlack);
    EXPECT_EQ(sample.FixedFont().size, 12);
    EXPECT_TRUE(sample.FixedFont().bold());
    // Grid lines are back on at the default width.
    EXPECT_EQ(sample.GridLineWidth(), 1);
    dialog->controls().btnOk->click();
  }));
  // ResetPagePrefs must give the same prefs as pressing Reset and then OK.
  EXPECT_EQ(prefs, ResetPagePrefs(editedPrefs()));
}

TEST_F(SettingsDialogTest, TheSampleFollowsBandsGridLinesAndColours) {
  auto form = makeForm();
  auto dialog = makeDialog(*form, true);
  const TfrmSettingsControls& ui = dialog->controls();
  const TCellGrid& sample = dialog->sampleGrid();
  ui.cbFontBackCol->setColor(clYellow);
  ui.cbFontBackCol2->setColor(clLime);
  ui.cbBands->setChecked(true);
  // With bands on, row 1 takes the first background and row 2 the second; with bands off, row 2
  // falls back to the first.
  EXPECT_EQ(sample.CellAppearance(0, 1).Background, clYellow);
  EXPECT_EQ(sample.CellAppearance(0, 2).Background, clLime);
  ui.cbBands->setChecked(false);
  EXPECT_FALSE(sample.Bands().Active);
  EXPECT_EQ(sample.CellAppearance(0, 2).Background, clYellow);
  ui.cbGridlines->setChecked(false);
  // Clearing the grid-line box makes the sample's line width 0.
  EXPECT_EQ(sample.GridLineWidth(), 0);
  ui.cbHeaderFontCol->setColor(clRed);
  ui.cbHeaderBackCol->setColor(clGray);
  ui.cbFontCol->setColor(clBlue);
  EXPECT_EQ(sample.FixedFont().color, clRed);
  EXPECT_EQ(sample.FixedColor(), clGray);
  EXPECT_EQ(sample.Font().color, clBlue);
  // The sample's body font is bold after these colour changes as well.
  EXPECT_TRUE(sample.Font().bold());
}

TEST_F(SettingsDialogTest, EntriesAreAddedOnceAndDeletedAfterAsking) {
  auto form = makeForm();
  auto dialog = makeDialog(*form, true);
  const TfrmSettingsControls& ui = dialog->controls();
  const ContextMenuEntries& entries = dialog->contextMenuEntries();
  const QString addQuestion =
      "Add to Menu|Do you want to Add \"Foliant Option\" to the Explorer Right Click Menu?";
  const QString deleteQuestion =
      "Delete Menu Item?|Do you want to Delete \"Foliant Option\" to the Explorer Right Click Menu?";

  // One question and one message; the one-level box is ticked and the recursive box is not.
  ui.btnContext1->click();
  EXPECT_EQ(m_prompts->questions, QStringList {addQuestion});
  EXPECT_TRUE(entries.exists(kOneLevel));
  EXPECT_TRUE(entries.pointsHere(kOneLevel));
  EXPECT_TRUE(ui.cbContext1->isChecked());
  EXPECT_FALSE(ui.cbContext2->isChecked());
  EXPECT_EQ(m_prompts->informations, QStringList {"Explorer Right Click menu item Created"});

  // Adding an entry that exists changes nothing and says nothing.
  const fs::path serviceMenu = entries.entryFiles(kOneLevel).front();
  // The file's write time shows whether the entry was written again.
  const fs::file_time_type written = fs::last_write_time(serviceMenu);
  ui.btnContext1->click();
  EXPECT_EQ(m_prompts->informations.size(), 1);
  EXPECT_EQ(fs::last_write_time(serviceMenu), written);

  // "No" ends before anything is written.
  m_prompts->answer = false;
  ui.btnContext2->click();
  EXPECT_FALSE(entries.exists(kRecursive));
  m_prompts->answer = true;
  ui.btnContext2->click();
  EXPECT_TRUE(entries.exists(kRecursive));
  EXPECT_TRUE(ui.cbContext2->isChecked());

  m_prompts->questions.clear();
  m_prompts->informations.clear();
  // Deletes only the one-level entry: the recursive entry stays.
  ui.btnDelContext->click();
  EXPECT_EQ(m_prompts->questions, QStringList {deleteQuestion});
  EXPECT_FALSE(entries.exists(kOneLevel));
  EXPECT_FALSE(fs::exists(serviceMenu));
  EXPECT_FALSE(ui.cbContext1->isChecked());
  EXPECT_TRUE(entries.exists(kRecursive));
  // A second delete finds no entry; it asks again and says there is nothing to delete.
  ui.btnDelContext->click();
  EXPECT_EQ(m_prompts->informations,
            (QStringList {"Explorer Right Click menu item Deleted", "Entry does not exist to delete."}));
  EXPECT_TRUE(m_prompts->errors.isEmpty());
}

TEST_F(SettingsDialogTest, AnEntryThatCannotBeWrittenOrRemovedShowsTheErrorBox) {
  auto form = makeForm();
  auto dialog = makeDialog(*form, true);
  // A file stands where one of the entry's folders has to be made, so adding fails.
  test::writeFile(m_temp / "share/nemo", "not a folder");
  dialog->controls().btnContext1->click();
  EXPECT_EQ(m_prompts->errors, QStringList {"ERROR, Registry access Error|There was a Registry access Error, "
                                            "Unable to Add the Explorer Right Click Menu"});
  // The box follows the failure and stays unticked.
  EXPECT_FALSE(dialog->controls().cbContext1->isChecked());
  EXPECT_FALSE(dialog->contextMenuEntries().exists(kOneLevel)) << "nothing of the entry is left";

  // A service menu that cannot be removed (a folder with something in it, even for root).
  fs::remove(m_temp / "share/nemo");
  dialog->controls().btnContext2->click();
  const ContextMenuEntries& entries = dialog->contextMenuEntries();
  ASSERT_TRUE(entries.exists(kRecursive));
  // The first entry file is replaced by a folder of the same name that has something in it, so
  // removing the entry fails on that file.
  const fs::path serviceMenu = entries.entryFiles(kRecursive).front();
  fs::remove(serviceMenu);
  test::writeFile(serviceMenu / "inside", "x");
  dialog->controls().btnDelContext2->click();
  EXPECT_EQ(m_prompts->errors.last(),
            "ERROR, Registry access Error|There was a Registry access Error, Unable to Delete the Explorer Right Click Menu");
  // The other parts went; the box still says that the entry is not gone.
  EXPECT_FALSE(fs::exists(entries.entryFiles(kRecursive).back()));
  // The box stays ticked because the entry still counts as present.
  EXPECT_TRUE(dialog->controls().cbContext2->isChecked());
}

TEST_F(SettingsDialogTest, ShowingTellsWhenTheEntriesStartAnotherProgram) {
  auto form = makeForm();
  auto dialog = makeDialog(*form, true);
  TCustomPrefs prefs;
  // An entry for this executable: showing the dialog ticks its box and says nothing.
  ASSERT_TRUE(entries(executable()).add(kRecursive));
  execute(*dialog, prefs, [] {});
  EXPECT_TRUE(m_prompts->informations.isEmpty());
  EXPECT_FALSE(dialog->controls().cbContext1->isChecked());
  EXPECT_TRUE(dialog->controls().cbContext2->isChecked());

  // An entry naming another program path. Showing the dialog ticks its box as well, and shows the
  // note.
  ASSERT_TRUE(entries("/old/place/foliantpro").add(kOneLevel));
  execute(*dialog, prefs, [] {});
  EXPECT_EQ(m_prompts->informations,
            QStringList {"Please Note :\nContext Paths do not direct to this Program Location -\n"
                         "Please Delete and reset,\nor move foliantpro back to original location"});
  EXPECT_TRUE(dialog->controls().cbContext1->isChecked());
}

TEST_F(SettingsDialogTest, TheFolderApplicationOfEarlierVersionsGoesWhenTheEntryIsAddedOrDeleted) {
  auto form = makeForm();
  auto dialog = makeDialog(*form, false);
  const ContextMenuEntries& entries = dialog->contextMenuEntries();
  // Application entries of the old kind, naming another program, for both kinds.
  for (const ContextMenuKind kind : {kOneLevel, kRecursive})
    test::writeFile(entries.oldApplicationEntry(kind), "[Desktop Entry]\nType=Application\nName=Old\n"
                                                       "Exec=\"/old/foliantpro\" /n %f\nMimeType=inode/directory;\n");
  TCustomPrefs prefs;
  execute(*dialog, prefs, [] {});
  // The old entries count as present for both boxes. They name another program, yet the note is
  // shown only once.
  EXPECT_TRUE(dialog->controls().cbContext1->isChecked());
  EXPECT_TRUE(dialog->controls().cbContext2->isChecked());
  ASSERT_EQ(m_prompts->informations.size(), 1);
  EXPECT_TRUE(m_prompts->informations[0].startsWith("Please Note :")) << m_prompts->informations[0].toStdString();

  m_prompts->informations.clear();
  // Adding the entry takes away the old application entry of that kind.
  dialog->controls().btnContext1->click();
  EXPECT_FALSE(entries.hasOldApplicationEntry(kOneLevel));
  EXPECT_TRUE(entries.pointsHere(kOneLevel));
  // Deleting removes the old application entry of the other kind and unticks its box.
  dialog->controls().btnDelContext2->click();
  EXPECT_FALSE(entries.hasOldApplicationEntry(kRecursive));
  EXPECT_FALSE(dialog->controls().cbContext2->isChecked());
  EXPECT_EQ(m_prompts->informations,
            (QStringList {"Explorer Right Click menu item Created", "Explorer Right Click menu item Deleted"}));
}

TEST_F(SettingsDialogTest, ShortcutBoxesCreateAndRemoveTheLaunchers) {
  // A launcher already in the programs folder ticks its box when the dialog is built.
  test::writeFile(m_temp / "applications/foliantpro.desktop", "[Desktop Entry]\n");
  auto form = makeForm();
  auto dialog = makeDialog(*form, true);
  QCheckBox* desktop = dialog->controls().btnDestoplnk;
  QCheckBox* programs = dialog->controls().btnStartMenuLnk;
  EXPECT_EQ(desktop->text(), "Destop");
  EXPECT_FALSE(desktop->isChecked());
  EXPECT_TRUE(programs->isChecked());
  EXPECT_TRUE(m_prompts->informations.isEmpty()); // set without running the click handler

  desktop->click();
  const fs::path shortcut = m_temp / "Desktop/foliantpro.desktop";
  EXPECT_TRUE(desktop->isChecked());
  ASSERT_TRUE(fs::exists(shortcut));
  // Exec names the executable in double quotes.
  EXPECT_NE(test::readFile(shortcut).find("Exec=\"" + executable() + "\"\n"), std::string::npos);
  desktop->click();
  EXPECT_FALSE(fs::exists(shortcut));
  EXPECT_FALSE(desktop->isChecked());
  // Unticking removes the launcher that was there before the dialog, not only one the dialog made.
  programs->click();
  EXPECT_FALSE(fs::exists(m_temp / "applications/foliantpro.desktop"));
  EXPECT_EQ(m_prompts->informations, (QStringList {"Link Created", "Link Deleted", "Link Deleted"}));

  // A desktop folder that cannot be made: the box stays unticked.
  fs::remove_all(m_temp / "Desktop");
  test::writeFile(m_temp / "Desktop", "not a folder");
  m_prompts->informations.clear();
  desktop->click();
  EXPECT_EQ(m_prompts->informations, QStringList {"Link could not be created"});
  EXPECT_FALSE(desktop->isChecked());
}

// The menu's shortcut has the installed launcher's id and so stands in for it: it carries
// every key of the launcher (without Categories it hid the program from the menus), only
// Exec names this very program, and the desktop's validator accepts it.
TEST_F(SettingsDialogTest, TheStartMenuShortcutIsACompleteLauncher) {
  // Skips the test when desktop-file-validate is not installed.
  FOLIANT_REQUIRE_TOOLS("desktop-file-utils");
  auto form = makeForm();
  auto dialog = makeDialog(*form, true);
  dialog->controls().btnStartMenuLnk->click();
  const fs::path shortcut = m_temp / "applications/foliantpro.desktop";
  ASSERT_TRUE(fs::exists(shortcut));
  // Reads key=value lines into a map. Group headers and blank lines have no '=' and are skipped,
  // and a key that appears twice keeps its last value.
  const auto keys = [](const std::string& entry) {
    std::map<std::string, std::string> values;
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);)
      if (const std::size_t equals = line.find('='); equals != std::string::npos)
        values[line.substr(0, equals)] = line.substr(equals + 1);
    return values;
  };
  std::map<std::string, std::string> written = keys(test::readFile(shortcut));
  EXPECT_EQ(written["Exec"], "\"" + executable() + "\"");
  // Every key of the installed launcher in the source tree must be in the shortcut with the same
  // value.
  for (const auto& [key, value] : keys(test::readFile(FOLIANT_SOURCE_DIR "/resources/desktop/foliantpro.desktop"))) {
    if (key != "Exec") {
      EXPECT_EQ(written[key], value) << key;
    }
  }
  const test::CommandResult validated = test::runCommandCapturing("desktop-file-validate " + test::shellQuoted(shortcut));
  EXPECT_EQ(validated.exitCode, 0) << validated.out << validated.err;
}

class DeleteSettingsTest : public SettingsDialogTest {
protected:
  // A settings file from an earlier run.
  void SetUp() override {
    SettingsDialogTest::SetUp();
    // A form opened and closed once leaves the settings file that these tests then delete.
    makeForm()->close();
    ASSERT_TRUE(fs::exists(settingsFile()));
  }
  fs::path settingsFile() const { return settingsFilePath(m_temp / "bin"); }

  // Opens the dialog through "Options" and presses "&Default Options".
  void pressDeleteSettings(TForm1& form, TfrmSettings& dialog) {
    // The form's Options button is hooked to this dialog, so the delete runs through the form as
    // it does in use.
    form.setSettingsDialog([&dialog](TForm1&, TCustomPrefs& prefs) { dialog.Execute(prefs); });
    const test::WhenShown shown(
        [&](QWidget&) { actThenCancel(dialog, [&] { dialog.controls().btnDefault->click(); }); },
        test::WhenShown::windowOf<TfrmSettings>());
    form.controls().btnSettings->click();
  }
};

TEST_F(DeleteSettingsTest, AndCloseTrashesTheFileAndEndsWithoutWritingIt) {
  auto form = makeForm();
  auto dialog = makeDialog(*form, true);
  // Close: the file goes to the trash and the program ends.
  m_prompts->deleteChoice = DeleteSettingsChoice::Close;
  pressDeleteSettings(*form, *dialog);
  EXPECT_EQ(m_prompts->deleteTexts, QStringList {"DELETE Settings\n"});
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(dialog->isVisible());
  // The form is set to end on closing and no longer has its storage, so nothing can write the
  // settings back.
  EXPECT_TRUE(form->state().TerminateOnClose);
  EXPECT_EQ(form->formStorage(), nullptr);
  EXPECT_EQ(m_restarts, 0);
  EXPECT_TRUE(m_prompts->informations.isEmpty());
  // The form and dialog are destroyed before the file is checked, so it is gone even after they
  // close; it is found in the home trash.
  dialog.reset();
  form.reset();
  EXPECT_FALSE(fs::exists(settingsFile()));
  EXPECT_TRUE(fs::exists(homeTrashFolder() / "files/FoliantPro.xml"));
}

TEST_F(DeleteSettingsTest, AndRestartStartsTheProgramAgainOrSaysWhyNot) {
  auto form = makeForm();
  auto dialog = makeDialog(*form, true);
  m_prompts->deleteChoice = DeleteSettingsChoice::Restart;
  // Restart fails with this reason, and the reason is appended to the message.
  m_restartFailure = "No such file or directory";
  pressDeleteSettings(*form, *dialog);
  EXPECT_EQ(m_restarts, 1);
  EXPECT_EQ(m_prompts->informations, QStringList {"Unable to Reload Program\n\nNo such file or directory"});
  EXPECT_FALSE(form->isVisible());
  // The file is gone even though the restart failed.
  EXPECT_FALSE(fs::exists(settingsFile()));
}

TEST_F(DeleteSettingsTest, CancelKeepsEverything) {
  auto form = makeForm();
  auto dialog = makeDialog(*form, true);
  // The default choice of the prompts is Cancel.
  pressDeleteSettings(*form, *dialog);
  EXPECT_EQ(m_prompts->deleteTexts.size(), 1);
  EXPECT_TRUE(form->isVisible());
  EXPECT_NE(form->formStorage(), nullptr);
  EXPECT_TRUE(fs::exists(settingsFile()));
  form->close();
}

TEST_F(DeleteSettingsTest, TheActiveEntriesGoWithTheSettings) {
  // Made before the form, for this executable, so the entry is active when the dialog is shown.
  ASSERT_TRUE(entries(executable()).add(kOneLevel));
  auto form = makeForm();
  auto dialog = makeDialog(*form, false);
  m_prompts->deleteChoice = DeleteSettingsChoice::Close;
  pressDeleteSettings(*form, *dialog);
  EXPECT_EQ(m_prompts->deleteTexts, QStringList {"DELETE Settings\n"});
  EXPECT_FALSE(dialog->contextMenuEntries().exists(kOneLevel));
  // The delete removes active entries without asking the add or delete question.
  EXPECT_TRUE(m_prompts->questions.isEmpty()); // deleted without asking
  EXPECT_FALSE(form->isVisible());
}

TEST_F(DeleteSettingsTest, AFileThatCannotBeTrashedIsReportedAndTheProgramGoesOn) {
  auto form = makeForm();
  auto dialog = makeDialog(*form, true);
  // The trash cannot be made: a file stands where its folder would be.
  fs::remove_all(homeTrashFolder());
  test::writeFile(homeTrashFolder(), "not a folder");
  m_prompts->deleteChoice = DeleteSettingsChoice::Restart;
  pressDeleteSettings(*form, *dialog);
  // The message names the settings file's full path.
  EXPECT_EQ(m_prompts->informations,
            QStringList {QString("Unable to delete settings file:\n\n%1\n\nYou may attempt to delete file manually.")
                             .arg(QString::fromStdString(settingsFile().string()))});
  // Restart is not tried. The program stays up and will not end on closing, and the file stays
  // where it was.
  EXPECT_EQ(m_restarts, 0);
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->state().TerminateOnClose);
  EXPECT_TRUE(fs::exists(settingsFile()));
  form->close();
}

TEST_F(SettingsDialogTest, F1InTheDialogShowsTheSettingsTopic) {
  auto form = makeForm();
  auto dialog = makeDialog(*form, true);
  form->setSettingsDialog([&dialog](TForm1&, TCustomPrefs& prefs) { dialog->Execute(prefs); });
  const test::WhenShown shown(
      [&](QWidget&) {
        actThenCancel(*dialog, [&] {
          dialog->activateWindow();
          ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get(), test::kEventGuardMs));
          // F1 is pressed on a child field, not on the dialog itself, and still shows the settings
          // topic.
          QTest::keyClick(dialog->controls().edHeader, Qt::Key_F1);
        });
      },
      test::WhenShown::windowOf<TfrmSettings>());
  form->controls().btnSettings->click();
  ASSERT_NE(form->helpWindow(), nullptr);
  EXPECT_EQ(form->helpWindow()->browser()->source().toString(), "qrc:/help/settings.html");
  // After the dialog is cancelled, the form's help context has the same value seen after the About
  // box closes.
  EXPECT_EQ(form->state().CurrentHelpContext, 620);
  form->close();
}

} // namespace
