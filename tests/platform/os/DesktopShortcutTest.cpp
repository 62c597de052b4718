/*
 * Checks the desktop-entry helpers. ShortcutFileName derives the entry's file name from the
 * target. CreateShortcut writes a `[Desktop Entry]` file with a fixed key order, sets the execute
 * bit, quotes every Exec argument and refuses empty input.
 */
#include "platform/os/DesktopShortcut.h"

#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace foliant;
namespace fs = std::filesystem;

// Only a trailing ".exe" is dropped, in any letter case. Another extension such as ".bat" stays,
// and a bare name just gets ".desktop" appended.
TEST(DesktopShortcut, NamesTheEntryAfterTheTarget) {
  EXPECT_EQ(ShortcutFileName("/opt/tools/App.exe"), "App.desktop");
  EXPECT_EQ(ShortcutFileName("/opt/tools/App.EXE"), "App.desktop");
  EXPECT_EQ(ShortcutFileName("/opt/tools/run.bat"), "run.bat.desktop");
  EXPECT_EQ(ShortcutFileName("/usr/bin/foliantpro"), "foliantpro.desktop");
}

// The Desktop folder is never created here and is passed with a trailing slash, so CreateShortcut
// must make it. Exec quotes the target because of its space, while Path holds the target's folder
// unquoted.
TEST(DesktopShortcut, WritesAnExecutableApplicationEntry) {
  test::TempFolder temp;
  const std::string folder = (temp / "Desktop").string() + "/";
  ASSERT_TRUE(CreateShortcut("/opt/my tools/foliantpro", folder));
  const fs::path entry = temp / "Desktop/foliantpro.desktop";
  EXPECT_EQ(test::readFile(entry), "[Desktop Entry]\nType=Application\nVersion=1.0\nName=foliantpro\n"
                                   "Exec=\"/opt/my tools/foliantpro\"\nPath=/opt/my tools\nTerminal=false\n");
  struct stat info {};
  ASSERT_EQ(::stat(entry.c_str(), &info), 0);
  // Only the owner's execute bit is checked.
  EXPECT_TRUE(info.st_mode & S_IXUSR);
}

TEST(DesktopShortcut, ShowsTheProgramsNameAndIcon) {
  test::TempFolder temp;
  // The empty braces are the argument list. The last list holds the optional fields, and each
  // appears in the entry only when given.
  ASSERT_TRUE(CreateShortcut("/usr/bin/foliantpro", temp.path().string(), {},
                             {"FoliantPro", "Lists files\tand folders", "foliantpro", "FoliantPro", "File Lister",
                              "Utility;FileTools;", "file;list;"}));
  // The tab in the comment is written as the two characters `\t`. GenericName, Comment and Icon go
  // between Name and Exec; Categories, Keywords and StartupWMClass come after Terminal.
  EXPECT_EQ(test::readFile(temp / "foliantpro.desktop"),
            "[Desktop Entry]\nType=Application\nVersion=1.0\nName=FoliantPro\nGenericName=File Lister\n"
            "Comment=Lists files\\tand folders\nIcon=foliantpro\nExec=\"/usr/bin/foliantpro\"\nPath=/usr/bin\n"
            "Terminal=false\nCategories=Utility;FileTools;\nKeywords=file;list;\nStartupWMClass=FoliantPro\n");
}

TEST(DesktopShortcut, QuotesEveryArgumentSoNoneAddsACommand) {
  test::TempFolder temp;
  // One argument mixes a quote, a shell substitution, backticks, a percent sign and a backslash.
  ASSERT_TRUE(CreateShortcut("/opt/app", temp.path().string(), {"/y", "a\"b $(rm -rf ~) `x` 100% C:\\dir"}));
  const std::string content = test::readFile(temp / "app.desktop");
  // Trace: quoting puts a backslash before `"`, `$`, backtick and `\`, then the file's string
  // escaping doubles every backslash. So `"` ends up as `\\"` and one `\` as four; `%` becomes
  // `%%` so it is no field code.
  EXPECT_NE(content.find("\nExec=\"/opt/app\" \"/y\" \"a\\\\\"b \\\\$(rm -rf ~) \\\\`x\\\\` 100%% C:\\\\\\\\dir\"\n"),
            std::string::npos)
      << content;
}

TEST(DesktopShortcut, FailsWithoutAName) {
  test::TempFolder temp;
  EXPECT_FALSE(CreateShortcut("", temp.path().string()));
  EXPECT_FALSE(CreateShortcut("/opt/app", ""));
}
