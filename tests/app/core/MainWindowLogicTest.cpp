/*
 * Tests the main window's logic apart from any window. The command-line parser is driven through a
 * faked path classifier, and the real classifier is run on a temp folder. The display check reads
 * a faked environment. Status texts per tab, help topic URLs, the taskbar progress states seen
 * through a recording sink, and the text shown for an uncaught error are each compared with
 * literal results. The save-folder memory is checked while the device of the remembered folder is
 * held so that it does not answer.
 */
#include "app/core/CommandLine.h"
#include "app/core/ErrorText.h"
#include "app/core/SaveFolder.h"
#include "platform/fs/FileSystemAsk.h"
#include "prefs/TAppXMLFileStorage.h"
#include "app/core/TaskbarProgress.h"
#include "prefs/HelpTopics.h"
#include "prefs/ProductInfo.h"
#include "prefs/TabStatus.h"

#include "tests/support/HeldDevice.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <new>
#include <string_view>
#include <sys/stat.h>

#include <stdexcept>
#include <utility>
#include <vector>

using namespace foliant;
namespace fs = std::filesystem;

TEST(ProductInfo, CaptionNamesProductVersionAndMaker) {
  EXPECT_EQ(mainWindowCaption(), "FoliantPro V2.1  -  Northvale");
}

TEST(CommandLine, SwitchAndFolder) {
  // The classifier stands in for the disk, so a case can make "/photos.zip" a folder and
  // "/fifo.zip" something else. Any path not listed is Missing.
  const auto kind = [](const std::string& path) {
    if (path == "/data" || path == "/data dir" || path == "data" || path == "/photos.zip")
      return CommandLinePathKind::Folder;
    if (path == "/a.zip")
      return CommandLinePathKind::ZipFile;
    if (path == "/a.txt" || path == "/fifo.zip")
      return CommandLinePathKind::NotAFolder;
    return CommandLinePathKind::Missing;
  };
  struct Case {
    std::vector<std::string> args;
    std::string folder;
    bool recursive;
    std::string error;
  };
  // "/x" and "/no/such/folder" are both Missing to the classifier, yet only the first is reported
  // as an unknown switch, so the form of a lone argument helps pick the message. "-" alone is
  // checked as a path.
  const std::vector<Case> cases {
      {{}, "", false, ""},
      {{"/y", "/data"}, "/data", true, ""},
      {{"/Y", "/data dir"}, "/data dir", true, ""},
      {{"/n", "/data"}, "/data", false, ""},
      // Any other switch before an existing folder lists one level deep.
      {{"-y", "/data"}, "/data", false, ""},
      {{"/y"}, "", false, "The switch \"/y\" needs a folder after it."},
      {{"/y", "/no/such/folder"}, "", false, "The folder \"/no/such/folder\" does not exist."},
      {{"/y", ""}, "", false, "The folder after \"/y\" is empty."},
      {{"/data"}, "", false, "The folder \"/data\" needs a switch before it (/y or /n)."},
      {{"/no/such/folder"}, "", false, "The folder \"/no/such/folder\" does not exist."},
      {{"--recursive"}, "", false, "Unknown switch \"--recursive\"."},
      {{"/x"}, "", false, "Unknown switch \"/x\"."},
      {{"-"}, "", false, "The folder \"-\" does not exist."},
      // What the path is decides, not its name.
      {{"/y", "/photos.zip"}, "/photos.zip", true, ""},
      {{"/y", "/a.zip"}, "", false,
       "\"/a.zip\" is a ZIP file, not a folder: choose it in the window's folder tree to browse it."},
      {{"/y", "/fifo.zip"}, "", false, "\"/fifo.zip\" is not a folder."},
      {{"/a.txt"}, "", false, "\"/a.txt\" is not a folder."},
  };
  // Every case, failing ones included, keeps the action Start. An error leaves the folder empty
  // and recursive false, so isCommandLineRun is true exactly when a folder was accepted.
  for (const Case& c : cases) {
    const CommandLineRequest request = ParseCommandLine(c.args, kind);
    EXPECT_EQ(request.action, CommandLineAction::Start);
    EXPECT_EQ(request.folder, c.folder);
    EXPECT_EQ(request.recursive, c.recursive);
    EXPECT_EQ(request.argumentError, c.error);
    EXPECT_EQ(request.isCommandLineRun(), !c.folder.empty());
  }
}

// On a real folder: a directory named photos.zip is a Folder. A regular file ending in upper-case
// ".ZIP" is a ZipFile. A FIFO named fifo.zip is NotAFolder, like a plain text file.
TEST(CommandLine, PathKindsOnDisk) {
  const test::TempFolder temp;
  fs::create_directories(temp / "photos.zip");
  test::writeFile(temp / "a.ZIP", "PK");
  test::writeFile(temp / "a.txt", "a");
  // A named pipe is neither a directory nor a regular file, so the .zip ending alone must not make
  // it a ZipFile.
  ASSERT_EQ(::mkfifo((temp / "fifo.zip").c_str(), 0600), 0);
  EXPECT_EQ(CommandLinePathKindOf((temp / "photos.zip").string()), CommandLinePathKind::Folder);
  EXPECT_EQ(CommandLinePathKindOf((temp / "a.ZIP").string()), CommandLinePathKind::ZipFile);
  EXPECT_EQ(CommandLinePathKindOf((temp / "a.txt").string()), CommandLinePathKind::NotAFolder);
  EXPECT_EQ(CommandLinePathKindOf((temp / "fifo.zip").string()), CommandLinePathKind::NotAFolder);
  EXPECT_EQ(CommandLinePathKindOf((temp / "missing").string()), CommandLinePathKind::Missing);
}

// The environment names a display for Qt: X11 by $DISPLAY, Wayland by $WAYLAND_DISPLAY,
// other platforms by their name alone.
TEST(CommandLine, WhetherTheEnvironmentNamesADisplay) {
  // An empty DISPLAY counts as unset, and an empty platform name counts as none. "xcb" with only
  // WAYLAND_DISPLAY set is false, and "offscreen" needs no display variable.
  const struct {
    const char* platform;
    const char* display;
    const char* wayland;
    bool named;
  } cases[] = {
      {nullptr, nullptr, nullptr, false},
      {nullptr, "", nullptr, false},
      {nullptr, ":1", nullptr, true},
      {nullptr, nullptr, "wayland-0", true},
      {"xcb", nullptr, "wayland-0", false},
      {"wayland;xcb", ":1", nullptr, true},
      {"wayland-egl", nullptr, nullptr, false},
      {"xcb:nograb", ":1", nullptr, true},
      {"offscreen", nullptr, nullptr, true},
      {"", ":1", nullptr, true},
  };
  for (const auto& c : cases) {
    // Stands in for getenv: it returns the case's value for the three variables and null for any
    // other name.
    const auto variable = [&](const char* name) -> const char* {
      const std::string_view n(name);
      return n == "QT_QPA_PLATFORM" ? c.platform : n == "DISPLAY" ? c.display : n == "WAYLAND_DISPLAY" ? c.wayland : nullptr;
    };
    EXPECT_EQ(EnvironmentNamesADisplay(variable), c.named)
        << (c.platform ? c.platform : "-") << " " << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-");
  }
}

TEST(CommandLine, HelpAndVersionAreAnsweredWhateverFollows) {
  // Every path is a folder here, so only the first switch decides the action.
  const auto exists = [](const std::string&) { return CommandLinePathKind::Folder; };
  for (const char* help : {"--help", "-h", "/?"})
    EXPECT_EQ(ParseCommandLine({help, "/data"}, exists).action, CommandLineAction::Help) << help;
  EXPECT_EQ(ParseCommandLine({"--version"}, exists).action, CommandLineAction::Version);
  // "/H" is no help switch: it is a switch before a folder, listed one level deep.
  EXPECT_EQ(ParseCommandLine({"/H", "/data"}, exists).action, CommandLineAction::Start);

  // The usage text has to name both switches, the version switch and the settings file.
  const std::string help = CommandLineHelp();
  for (const char* named : {"/y FOLDER", "/n FOLDER", "--version", "FoliantPro.xml"})
    EXPECT_NE(help.find(named), std::string::npos) << named;
  EXPECT_EQ(CommandLineVersion(), "FoliantPro 2.1");
}

TEST(TabStatus, TextsAndHelpContextPerTab) {
  // On Home, with the first field true, the size follows the item count: 1536 bytes gives "1.5
  // KB". The passed status text is ignored and panel1 is left unset.
  const TabStatusTexts home = TabChangeTexts(MainTab::Home, {true, 4, 1536}, "ignored");
  EXPECT_EQ(home.panel0, "Items: 4 Size: 1.5 KB");
  EXPECT_FALSE(home.panel1);
  EXPECT_EQ(home.helpContext, 620);
  EXPECT_EQ(TabChangeTexts(MainTab::Home, {false, 7, 0}, "").panel0, "Items: 7");

  // Dir Tree puts the passed text into panel1 as it is, "" included.
  const TabStatusTexts tree = TabChangeTexts(MainTab::DirTree, {}, "");
  EXPECT_EQ(tree.panel0, "Ready...");
  EXPECT_EQ(tree.panel1, "");
  EXPECT_EQ(tree.helpContext, 240);
  EXPECT_EQ(TabChangeTexts(MainTab::DirTree, {}, "Folders: 2  Files: 9").panel1, "Folders: 2  Files: 9");

  // The other tabs share context 630 and ignore the passed text.
  for (const MainTab tab : {MainTab::SettingsSummary, MainTab::Grid}) {
    const TabStatusTexts other = TabChangeTexts(tab, {}, "x");
    EXPECT_EQ(other.panel0, "Ready...");
    EXPECT_EQ(other.panel1, "");
    EXPECT_EQ(other.helpContext, 630);
  }
}

TEST(HelpTopics, EveryContextHasATopic) {
  EXPECT_EQ(HelpTopicUrl(620), "qrc:/help/home.html");
  EXPECT_EQ(HelpTopicUrl(240), "qrc:/help/dirtree.html");
  EXPECT_EQ(HelpTopicUrl(130), "qrc:/help/settings.html");
  EXPECT_EQ(HelpTopicUrl(630), "qrc:/help/settings.html#summary");
  EXPECT_EQ(HelpTopicUrl(10), "qrc:/help/about.html");
  // An unknown context such as 12345 falls back to the home page.
  EXPECT_EQ(HelpTopicUrl(12345), "qrc:/help/home.html");
}

namespace {
// Keeps every state and percent it is handed, in order, so the whole sequence can be compared at
// once.
class RecordingSink : public TaskbarProgressSink {
public:
  void showTaskbarProgress(TaskbarProgressState state, int percent) override { shown.emplace_back(state, percent); }
  std::vector<std::pair<TaskbarProgressState, int>> shown;
};
} // namespace

TEST(TaskbarProgress, FollowsTheProgressDialogStopAndClicks) {
  RecordingSink sink;
  TaskbarProgress taskbar(&sink);
  taskbar.mousePressed(); // nothing finished: nothing to clear
  // Before anything has finished, a press records nothing.
  EXPECT_TRUE(sink.shown.empty());
  taskbar.progressShown();
  taskbar.progressMoved(3, 10);
  taskbar.progressMoved(10, 10);
  taskbar.progressClosed();
  taskbar.mousePressed();
  taskbar.stopRequested();
  taskbar.mousePressed();
  using S = TaskbarProgressState;
  // The sequence holds fewer entries than there are calls, so not every call reports. The stop
  // shows Error at 100, and the press after it goes back to None at 0.
  const std::vector<std::pair<S, int>> expected {{S::Indeterminate, 0}, {S::Normal, 100}, {S::Normal, 100},
                                                 {S::None, 0},          {S::Error, 100},  {S::None, 0}};
  EXPECT_EQ(sink.shown, expected);
}

TEST(ErrorText, CarriesTheReason) {
  // The exception's message follows a fixed lead line and a blank line.
  EXPECT_EQ(UnhandledErrorText(std::make_exception_ptr(std::runtime_error("Unable to write \"/x\": No space"))),
            "The operation could not be completed:\n\nUnable to write \"/x\": No space");
  // A thrown value that is not an exception gives "unknown error".
  EXPECT_EQ(UnhandledErrorText(std::make_exception_ptr(42)), "The operation could not be completed:\n\nunknown error");
  // Running out of memory gets a plain message, and the exception's type name must not appear in
  // it.
  const std::string outOfMemory = UnhandledErrorText(std::make_exception_ptr(std::bad_alloc()));
  EXPECT_NE(outOfMemory.find("not enough memory"), std::string::npos) << outOfMemory;
  EXPECT_EQ(outOfMemory.find("bad_alloc"), std::string::npos) << outOfMemory;
}

// The folder last saved to, on a device that does not answer (held as a dead share's stuck
// calls hold it), is not known: the dialog opens in the documents folder meanwhile, the
// settings keep the last folder, and it is offered again once its device answers.
TEST(SaveFolder, ALastFolderThatDoesNotAnswerIsKeptAndOfferedAgainOnceItAnswers) {
  test::TempFolder temp;
  test::ScopedEnvironment env;
  // The home is placed under the temp folder, so the documents folder used as the fallback lies
  // inside it.
  test::useHomeBelow(env, temp.path());
  const fs::path documents = temp.path() / "home" / "Documents";
  fs::create_directories(documents);
  TAppXMLFileStorage storage(temp.path() / "settings.xml");
  // A folder of a device of its own beside the test's folder: the process's file system.
  const std::string last = "/proc/self";
  // A file is remembered by its folder: "/proc/self/status" stores "/proc/self".
  RememberSaveFolder(&storage, last + "/status");
  ASSERT_EQ(InitialSaveFolder(&storage), last);
  {
    // While the device is held, the folder on it cannot be asked about. The dialog's start falls
    // back to the documents folder instead of waiting.
    test::HeldDevice dead(askPlaceOf(last));
    EXPECT_EQ(InitialSaveFolder(&storage), documents);
    RememberSaveFolder(&storage, last + "/fd/0");  // not known: nothing written
    // The remembered folder stays stored even though it could not be checked.
    EXPECT_EQ(storage.readString("DlgSave", "InitialDir"), last);
  }
  // Once the held device goes out of scope it answers again, and the stored folder is offered once
  // more.
  EXPECT_EQ(InitialSaveFolder(&storage), last);
}
