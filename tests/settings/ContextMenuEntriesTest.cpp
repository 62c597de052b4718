#include "settings/ContextMenuEntries.h"

#include "tests/support/TestFolders.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace foliant;
namespace fs = std::filesystem;

namespace {

constexpr ContextMenuKind kOneLevel = ContextMenuKind::SaveDirList;
constexpr ContextMenuKind kRecursive = ContextMenuKind::SaveDirAndSubDirList;

class ContextMenuEntriesTest : public ::testing::Test {
protected:
  fs::path data() const { return m_temp / "share"; }
  test::TempFolder m_temp;
};

TEST_F(ContextMenuEntriesTest, AnEntryIsAnApplicationForFoldersAndADolphinServiceMenu) {
  const ContextMenuEntries entries(data(), "/opt/my tools/foliantpro");
  EXPECT_FALSE(entries.exists(kOneLevel));
  ASSERT_TRUE(entries.add(kOneLevel));
  EXPECT_TRUE(entries.exists(kOneLevel));
  EXPECT_FALSE(entries.exists(kRecursive));
  EXPECT_TRUE(entries.pointsHere(kOneLevel));

  EXPECT_EQ(entries.applicationEntry(kOneLevel), data() / "applications/foliantpro-save-directory-list.desktop");
  EXPECT_EQ(test::readFile(entries.applicationEntry(kOneLevel)),
            "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Save Directory List - Foliant\n"
            "Exec=\"/opt/my tools/foliantpro\" /n %f\nMimeType=inode/directory;\nNoDisplay=true\nTerminal=false\n");
  EXPECT_EQ(entries.serviceMenu(kOneLevel), data() / "kio/servicemenus/foliantpro-save-directory-list.desktop");
  EXPECT_EQ(test::readFile(entries.serviceMenu(kOneLevel)),
            "[Desktop Entry]\nType=Service\nMimeType=inode/directory;\nX-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
            "Actions=foliantpro-save-directory-list;\n\n[Desktop Action foliantpro-save-directory-list]\n"
            "Name=Save Directory List - Foliant\nExec=\"/opt/my tools/foliantpro\" /n %f\n");
  struct stat info {};
  ASSERT_EQ(::stat(entries.serviceMenu(kOneLevel).c_str(), &info), 0);
  EXPECT_TRUE(info.st_mode & S_IXUSR);

  ASSERT_TRUE(entries.add(kRecursive));
  EXPECT_EQ(ReadDesktopEntryValue(entries.applicationEntry(kRecursive), "Name"),
            "Save Directory and SubDir List - Foliant");
  EXPECT_EQ(ReadDesktopEntryValue(entries.applicationEntry(kRecursive), "Exec"), "\"/opt/my tools/foliantpro\" /y %f");
}

TEST_F(ContextMenuEntriesTest, TheProgramPathCannotAddACommandOrAFieldCode) {
  const ContextMenuEntries entries(data(), "/opt/a\"b $(rm -rf ~) `x` 100%/fp");
  EXPECT_EQ(entries.commandValue(kRecursive), "\"/opt/a\\\\\"b \\\\$(rm -rf ~) \\\\`x\\\\` 100%%/fp\" /y %f");
  ASSERT_TRUE(entries.add(kRecursive));
  EXPECT_TRUE(entries.pointsHere(kRecursive));
}

TEST_F(ContextMenuEntriesTest, OutsideValidatorAcceptsTheApplicationEntries) {
  if (test::runCommand("command -v desktop-file-validate").empty())
    GTEST_SKIP() << "desktop-file-validate is not installed";
  const ContextMenuEntries entries(data(), "/opt/my tools/100% \"fp\"");
  ASSERT_TRUE(entries.add(kOneLevel));
  ASSERT_TRUE(entries.add(kRecursive));
  for (const ContextMenuKind kind : {kOneLevel, kRecursive}) {
    const std::string output =
        test::runCommand("desktop-file-validate '" + entries.applicationEntry(kind).string() + "' 2>&1; echo rc=$?");
    EXPECT_EQ(output, "rc=0\n");
  }
}

TEST_F(ContextMenuEntriesTest, AMovedProgramNoLongerMatchesItsEntries) {
  ASSERT_TRUE(ContextMenuEntries(data(), "/old/place/foliantpro").add(kOneLevel));
  const ContextMenuEntries moved(data(), "/new/place/foliantpro");
  EXPECT_TRUE(moved.exists(kOneLevel));
  EXPECT_FALSE(moved.pointsHere(kOneLevel));
}

TEST_F(ContextMenuEntriesTest, RemoveTakesBothFilesAndKeepsTheOtherEntry) {
  const ContextMenuEntries entries(data(), "/opt/foliantpro");
  ASSERT_TRUE(entries.add(kOneLevel));
  ASSERT_TRUE(entries.add(kRecursive));
  ASSERT_TRUE(entries.remove(kOneLevel));
  EXPECT_FALSE(fs::exists(entries.applicationEntry(kOneLevel)));
  EXPECT_FALSE(fs::exists(entries.serviceMenu(kOneLevel)));
  EXPECT_TRUE(entries.exists(kRecursive));
  EXPECT_TRUE(fs::exists(entries.serviceMenu(kRecursive)));
  // Nothing to remove is no failure.
  EXPECT_TRUE(entries.remove(kOneLevel));
}

TEST_F(ContextMenuEntriesTest, AnUnwritableFolderFailsWithoutLeavingHalfAnEntry) {
  test::writeFile(data() / "applications", "a file where the folder should be");
  const ContextMenuEntries entries(data(), "/opt/foliantpro");
  EXPECT_FALSE(entries.add(kOneLevel));
  EXPECT_FALSE(entries.exists(kOneLevel));
  EXPECT_FALSE(fs::exists(entries.serviceMenu(kOneLevel)));
  EXPECT_FALSE(ContextMenuEntries(data(), "").add(kOneLevel));
}

TEST_F(ContextMenuEntriesTest, ReadsKeysOfTheMainGroupOnly) {
  test::writeFile(m_temp / "entry.desktop", "# Exec=comment\n[Desktop Action x]\nExec=action\n[Desktop Entry]\r\n"
                                            "Name = Spaced \r\nExecutable=no\nExec=main\n[Other]\nExec=other\n");
  EXPECT_EQ(ReadDesktopEntryValue(m_temp / "entry.desktop", "Exec"), "main");
  EXPECT_EQ(ReadDesktopEntryValue(m_temp / "entry.desktop", "Name"), "Spaced");
  EXPECT_EQ(ReadDesktopEntryValue(m_temp / "entry.desktop", "Icon"), "");
  EXPECT_EQ(ReadDesktopEntryValue(m_temp / "missing.desktop", "Exec"), "");
}

} // namespace
