/*
 * Tests TAppXMLFileStorage, the settings file with the root element Configuration, sections as
 * elements and keys inside them, and the codec that escapes values. Loading sorts the file into
 * cases: a missing file gives an empty storage, and a damaged file or one with another root is
 * renamed to a free .bad name and reported through loadWarning. A path that is no regular file is
 * refused outright and canSave turns false. save writes the whole document, keeps the former file
 * as .bak and creates a 0700 folder, and one size bound holds for both loading and saving. Each
 * test works in a fresh temporary folder, and two of them fork a child to change identity.
 */
#include "platform/os/AtomicFile.h"
#include "prefs/SettingsValueCodec.h"
#include "prefs/TAppXMLFileStorage.h"

#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace foliant;
namespace fs = std::filesystem;

namespace {

class SettingsStorageTest : public ::testing::Test {
protected:
  // Two folders deep below the temporary folder, neither of them existing yet, so save has to
  // create them.
  fs::path file() const { return m_temp / "cfg/FoliantPro/FoliantPro.xml"; }
  test::TempFolder m_temp;
};

// Values that XML cannot carry as they are, and values that must stay untouched.
const std::vector<std::string>& awkwardValues() {
  // Built once and returned by reference, so the save loop and the reload loop index the same
  // strings.
  static const std::vector<std::string> values {
      "",
      "   ",
      " leading and trailing ",
      "C:\\Users\\x",
      "tab\tand\nnewline",
      "carriage\r\nreturn",
      std::string("nul\0byte", 8),
      "bell\x07 escape\x1b",
      "invalid \xff\xfe utf-8 \xc3",
      "overlong \xc0\xaf and surrogate \xed\xa0\x80",
      "non-character \xef\xbf\xbe",
      "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
      "<markup> & \"quotes\" ]]>",
      "\\x41 looks like an escape",
  };
  return values;
}

TEST(SettingsValueCodec, EscapesOnlyWhatXmlCannotCarryAndRoundTrips) {
  for (const std::string& value : awkwardValues()) {
    const std::string escaped = escapeSettingValue(value);
    // Whatever goes in, the escaped form must be storable as is, and unescaping must give back the
    // exact bytes, embedded nul included.
    EXPECT_TRUE(isStorableAsIs(escaped)) << value;
    EXPECT_EQ(unescapeSettingValue(escaped), value);
  }
  EXPECT_TRUE(isStorableAsIs("caf\xc3\xa9 /home/user"));
  EXPECT_FALSE(isStorableAsIs("a\rb"));
  EXPECT_FALSE(isStorableAsIs("a\xff"));
  // A backslash-x followed by a single hex digit is no escape and stays as written.
  EXPECT_EQ(unescapeSettingValue("\\x4"), "\\x4");
}

TEST_F(SettingsStorageTest, EveryValueComesBackAfterSavingAndTheFileIsWellFormed) {
  {
    TAppXMLFileStorage storage(file());
    for (std::size_t i = 0; i < awkwardValues().size(); ++i)
      storage.writeString("Form1", "Fav" + std::to_string(i), awkwardValues()[i]);
    storage.save();
  }
  // Runs xmllint through the shell, so a non-zero status means it found the saved file malformed
  // or could not run at all.
  const std::string command = "xmllint --noout '" + file().string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  TAppXMLFileStorage reloaded(file());
  // A clean reload gives no warning, so none of the values made the file count as damaged.
  EXPECT_FALSE(reloaded.loadWarning());
  for (std::size_t i = 0; i < awkwardValues().size(); ++i)
    EXPECT_EQ(reloaded.readString("Form1", "Fav" + std::to_string(i)), awkwardValues()[i]) << i;
}

TEST_F(SettingsStorageTest, TypedValuesBooleanWordsAndDefaults) {
  test::writeFile(file(), "<?xml version=\"1.0\"?><Configuration><Form1>"
                          "<A>yes</A><B>n</B><C>True</C><D>maybe</D>"
                          "<N>-42</N><H>$FFFFFF</H><S>$FF000005</S><X>12abc</X><Big>99999999999999999999</Big>"
                          "</Form1></Configuration>");
  TAppXMLFileStorage storage(file());
  EXPECT_TRUE(storage.readBool("Form1", "A", false));
  EXPECT_FALSE(storage.readBool("Form1", "B", true));
  EXPECT_TRUE(storage.readBool("Form1", "C", false));
  // An unknown word gives the default: false from the default argument here, true on the next
  // line.
  EXPECT_FALSE(storage.readBool("Form1", "D"));
  EXPECT_TRUE(storage.readBool("Form1", "D", true));
  EXPECT_TRUE(storage.readBool("Form1", "Missing", true));
  EXPECT_EQ(storage.readInteger("Form1", "N", 0), -42);
  // A $ prefix is read as hex; $FF000005 is beyond the int32 range and comes back as the same 32
  // bits, a negative number.
  EXPECT_EQ(storage.readInteger("Form1", "H", 0), 0xFFFFFF);
  EXPECT_EQ(storage.readInteger("Form1", "S", 0), static_cast<std::int32_t>(0xFF000005));
  // Trailing letters and a value beyond the range are rejected whole and give the default 7, never
  // a partial number.
  EXPECT_EQ(storage.readInteger("Form1", "X", 7), 7);
  EXPECT_EQ(storage.readInteger("Form1", "Big", 7), 7);
  EXPECT_EQ(storage.readString("Other", "A", "dflt"), "dflt");

  storage.writeBool("Form1", "A", false);
  storage.writeInteger("Form1\\clbItems", "Count", 9);
  // writeBool stores the word FALSE in capitals, which readString returns as it stands.
  EXPECT_EQ(storage.readString("Form1", "A"), "FALSE");
  // Backslash and slash name the same subsection: written as Form1\clbItems, read as
  // Form1/clbItems.
  EXPECT_EQ(storage.readInteger("Form1/clbItems", "Count", 0), 9);
}

TEST_F(SettingsStorageTest, KeyNamesAreMadeValidElementNames) {
  EXPECT_EQ(settingsElementName("edMask.Text"), "edMask.Text");
  // Each character that cannot appear in an element name becomes one underscore, the leading digit
  // too: ten characters in, ten out.
  EXPECT_EQ(settingsElementName("1st key<&>"), "_st_key___");
  TAppXMLFileStorage storage(file());
  storage.writeString("Form 1", "a b", "v");
  EXPECT_EQ(storage.readString("Form 1", "a b"), "v");
  // The space in the section name is stored as an underscore, yet lookups by the original name
  // still find the key.
  EXPECT_NE(storage.serialize().find("<Form_1>"), std::string::npos);
}

TEST_F(SettingsStorageTest, EraseSectionRemovesItsKeysOnly) {
  TAppXMLFileStorage storage(file());
  storage.writeString("Form1", "Fav1", "/a");
  storage.writeString("Form1\\clbItems", "Count", "1");
  storage.writeString("Other", "Key", "kept");
  // Erasing Form1 also drops its Form1\clbItems subsection; other sections stay.
  storage.eraseSection("Form1");
  EXPECT_FALSE(storage.keyExists("Form1", "Fav1"));
  EXPECT_FALSE(storage.keyExists("Form1\\clbItems", "Count"));
  EXPECT_EQ(storage.readString("Other", "Key"), "kept");
}

TEST_F(SettingsStorageTest, SaveCreatesAPrivateFolderAndKeepsTheFormerFileAsBackup) {
  {
    TAppXMLFileStorage storage(file());
    storage.writeString("Form1", "K", "first");
    storage.save();
  }
  struct stat info {};
  ASSERT_EQ(::stat(file().parent_path().c_str(), &info), 0);
  // Only the owner may enter the folder that save created.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  TAppXMLFileStorage storage(file());
  storage.writeString("Form1", "K", "second");
  storage.save();
  fs::path backup = file();
  backup += ".bak";
  // The second save moved the first file's content into the .bak beside it.
  EXPECT_EQ(TAppXMLFileStorage(backup).readString("Form1", "K"), "first");
  EXPECT_EQ(TAppXMLFileStorage(file()).readString("Form1", "K"), "second");
}

TEST_F(SettingsStorageTest, ACorruptFileIsKeptAsideAndTheUserIsTold) {
  const std::string garbage = "<Configuration><Form1><edMask.Text>*</Form1>";
  test::writeFile(file(), garbage);
  fs::path bad = file();
  bad += ".bad";
  // The name .bad is taken, so the damaged file must go to .bad.2 and leave the older file
  // untouched.
  test::writeFile(bad, "an older bad file");
  {
    TAppXMLFileStorage storage(file());
    ASSERT_TRUE(storage.loadWarning());
    EXPECT_NE(storage.loadWarning()->find("default settings"), std::string::npos);
    fs::path second = file();
    second += ".bad.2";
    EXPECT_EQ(storage.keptBadFile(), second);
    EXPECT_NE(storage.loadWarning()->find(second.string()), std::string::npos);
    EXPECT_EQ(test::readFile(second), garbage);
    EXPECT_EQ(test::readFile(bad), "an older bad file");
    // Nothing of the damaged file is used: the session starts from the defaults.
    EXPECT_FALSE(storage.keyExists("Form1", "edMask.Text"));
    // With the damaged file set aside, saving is allowed again and writes a fresh file.
    EXPECT_TRUE(storage.canSave());
    storage.writeString("Form1", "K", "v");
    storage.save();
  }
  EXPECT_EQ(TAppXMLFileStorage(file()).readString("Form1", "K"), "v");
}

TEST_F(SettingsStorageTest, FilesOfOtherRootsOrEmptyFilesCountAsCorrupt) {
  // A foreign root element and an empty file are treated the same as broken XML.
  for (const std::string& content : {std::string("<Other/>"), std::string()}) {
    test::TempFolder temp;
    const fs::path path = temp / "FoliantPro.xml";
    test::writeFile(path, content);
    TAppXMLFileStorage storage(path);
    EXPECT_TRUE(storage.loadWarning()) << content;
    EXPECT_TRUE(fs::exists(temp / "FoliantPro.xml.bad"));
    EXPECT_FALSE(fs::exists(path));
  }
}

// `depth` elements nested in one another, the root "Configuration" outermost, holding `inner`.
std::string nested(int depth, const std::string& inner = {}) {
  std::string text = "<Configuration>";
  // Level 1 is the root, so depth d adds d - 1 elements named a: nested(3) is
  // <Configuration><a><a></a></a></Configuration>.
  for (int level = 1; level < depth; ++level)
    text += "<a>";
  text += inner;
  for (int level = 1; level < depth; ++level)
    text += "</a>";
  return text + "</Configuration>";
}

// Nesting beyond 64 levels is damage (the indented save of 10,000 levels took 200 MB): the
// file is set aside as any damaged file, and the settings saved stay small.
TEST_F(SettingsStorageTest, NestingDeeperThanTheBoundIsDamage) {
  const struct {
    int depth;
    bool loads;
  } cases[] = {{64, true}, {65, false}, {100'000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    test::TempFolder temp;
    const fs::path path = temp / "FoliantPro.xml";
    test::writeFile(path, nested(c.depth));
    {
      TAppXMLFileStorage storage(path);
      EXPECT_EQ(!storage.loadWarning(), c.loads);
      if (!c.loads) {
        EXPECT_NE(storage.loadWarning()->find("nest deeper than 64 levels"), std::string::npos);
      }
      EXPECT_EQ(fs::exists(temp / "FoliantPro.xml.bad"), !c.loads);
      storage.writeString("Form1", "K", "v");
      storage.save();
    }
    // 64 x 64 x 4 = 16,384 bytes: the saved file holds only K, never the deep content that was set
    // aside.
    EXPECT_LT(fs::file_size(path), 64u * 64 * 4);
    EXPECT_FALSE(TAppXMLFileStorage(path).loadWarning());
  }
}

// Reading and writing share one size bound: a file that loads is saved so that it loads
// again (indentation left out near the bound), and settings that would outgrow the bound
// are not written at all, the good file kept.
TEST_F(SettingsStorageTest, WhatIsSavedAlwaysLoadsAgain) {
  // 16 MiB, the size bound shared by loading and saving.
  constexpr std::size_t kBound = 16u << 20;
  const fs::path path = file();
  // 150,000 empty elements 60 levels deep: 0.6 MB as read, 19 MB indented.
  std::string leaves;
  for (int i = 0; i < 150'000; ++i)
    leaves += "<b/>";
  test::writeFile(path, nested(60, leaves));
  {
    TAppXMLFileStorage storage(path);
    ASSERT_FALSE(storage.loadWarning());
    storage.writeString("Form1", "K", "v");
    storage.save();
  }
  // Saved under 1 MiB, though the indented form would be about 19 MB and above the bound: the
  // indentation was dropped.
  EXPECT_LT(fs::file_size(path), 1u << 20);
  EXPECT_FALSE(TAppXMLFileStorage(path).loadWarning());

  // The run of x is 100 bytes short of the bound, so even with its tags the file still loads,
  // while 1000 more bytes push the save over it.
  const std::string nearTheBound = "<Configuration><Form1><Big>" + std::string(kBound - 100, 'x') + "</Big></Form1></Configuration>";
  test::writeFile(path, nearTheBound);
  const auto entries = [&] { return std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()); };
  const auto entriesBefore = entries();
  TAppXMLFileStorage storage(path);
  ASSERT_FALSE(storage.loadWarning());
  storage.writeString("Form1", "More", std::string(1000, 'y'));
  EXPECT_THROW(storage.save(), FileWriteError);
  EXPECT_EQ(test::readFile(path), nearTheBound);
  // The refused save leaves no temporary or backup file behind.
  EXPECT_EQ(entries(), entriesBefore);
}

// What a user without write access to the settings folder gets: a warning, no save.
bool refusesToOverwrite(const fs::path& path) {
  TAppXMLFileStorage storage(path);
  // Both conditions must hold first: a warning about the bad file, and a storage that reports it
  // cannot save.
  if (!storage.loadWarning() || storage.canSave())
    return false;
  try {
    storage.save();
    return false;
  } catch (const std::runtime_error&) {
  }
  // True only when save threw and the bad file still holds its original bytes.
  return test::readFile(path) == "not xml";
}

TEST_F(SettingsStorageTest, ABadFileThatCannotBeMovedIsNeverOverwritten) {
  test::writeFile(file(), "not xml");
  // A user who is not root can be locked out by folder permissions alone; root passes them, so it
  // takes the child-process path below.
  if (::geteuid() != 0) {
    ::chmod(file().parent_path().c_str(), 0500);
    const bool refused = refusesToOverwrite(file());
    ::chmod(file().parent_path().c_str(), 0700);
    EXPECT_TRUE(refused);
    return;
  }
  // Root may write anywhere: check as an unprivileged user in a child process.
  ::chmod(m_temp.path().c_str(), 0755);
  // Each folder from the settings folder up to the temporary folder is opened to others, so the
  // unprivileged child can reach the file.
  for (fs::path folder = file().parent_path(); folder != m_temp.path(); folder = folder.parent_path())
    ::chmod(folder.c_str(), 0755);
  ::chmod(file().c_str(), 0644);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // setgid must come before setuid: once the user id is dropped, the process may no longer
    // change its group.
    const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
    ::_exit(dropped && refusesToOverwrite(file()) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The parent checks once more that the file is untouched.
  EXPECT_EQ(test::readFile(file()), "not xml");
}

// Appends .bak to the whole file name, the name the save tests expect for the backup.
fs::path backupOf(const fs::path& file) { return file.string() + ".bak"; }

void writeSettings(const fs::path& path, const std::string& header) {
  test::writeFile(path, "<Configuration><Form1><HeaderStr>" + header + "</HeaderStr></Form1></Configuration>");
}

// What is no regular file is never read (a FIFO would block the start, /dev/zero fill the
// memory) nor replaced; a good backup beside it gives the settings of the session.
TEST_F(SettingsStorageTest, ASettingsPathThatIsNoRegularFileIsRefusedAndLeftAlone) {
  const struct {
    const char* name;
    // Creates the entry at the given path; an ASSERT_EQ inside the lambda only returns from the
    // lambda when it fails.
    void (*make)(const fs::path&);
  } kinds[] = {
      {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"zero-link", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
  };
  for (const auto& kind : kinds) {
    for (const bool withBackup : {false, true}) {
      SCOPED_TRACE(std::string(kind.name) + (withBackup ? " beside a backup" : ""));
      test::TempFolder temp;
      const fs::path path = temp / "FoliantPro.xml";
      kind.make(path);
      if (withBackup)
        writeSettings(backupOf(path), "From backup");
      TAppXMLFileStorage storage(path);
      ASSERT_TRUE(storage.loadWarning());
      EXPECT_NE(storage.loadWarning()->find("could not be read"), std::string::npos) << *storage.loadWarning();
      // A refused path is never written to, whether or not a backup exists.
      EXPECT_FALSE(storage.canSave());
      // The backup stands in only when it exists; otherwise HeaderStr is simply absent.
      EXPECT_EQ(storage.startedFromBackup(), withBackup);
      EXPECT_EQ(storage.readString("Form1", "HeaderStr"),
                withBackup ? std::optional<std::string>("From backup") : std::nullopt);
      EXPECT_THROW(storage.save(), std::runtime_error);
      // symlink_status looks at the entry itself, so the link too must still be there and not
      // replaced by a regular file.
      EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(path)));
    }
  }
}

// A cut-off file beside a whole backup: the session starts from the backup, says so, and
// neither this save nor the next run's turns the backup into defaults.
TEST_F(SettingsStorageTest, ADamagedFileStartsFromItsGoodBackup) {
  writeSettings(file(), "Mine");
  const std::string whole = test::readFile(file());
  writeSettings(backupOf(file()), "Mine");
  // Cuts the file in half: XML that cannot be read, for which the backup of the same content must
  // stand in.
  test::writeFile(file(), whole.substr(0, whole.size() / 2));
  {
    TAppXMLFileStorage storage(file());
    ASSERT_TRUE(storage.loadWarning());
    EXPECT_TRUE(storage.startedFromBackup());
    EXPECT_NE(storage.loadWarning()->find(backupOf(file()).string()), std::string::npos) << *storage.loadWarning();
    EXPECT_NE(storage.loadWarning()->find(".bad"), std::string::npos);
    EXPECT_EQ(storage.readString("Form1", "HeaderStr"), "Mine");
    storage.save();
  }
  EXPECT_EQ(TAppXMLFileStorage(backupOf(file())).readString("Form1", "HeaderStr"), "Mine");
  TAppXMLFileStorage(file()).save(); // the next run
  EXPECT_EQ(TAppXMLFileStorage(backupOf(file())).readString("Form1", "HeaderStr"), "Mine");
  EXPECT_EQ(TAppXMLFileStorage(file()).readString("Form1", "HeaderStr"), "Mine");
}

// A settings file linked into a dotfiles folder stays a link; its target is updated and the
// backup holds the previous content.
TEST_F(SettingsStorageTest, ALinkedSettingsFileStaysALink) {
  const fs::path dotfiles = m_temp / "dotfiles/FoliantPro.xml";
  fs::create_directories(dotfiles.parent_path());
  fs::create_directories(file().parent_path());
  writeSettings(dotfiles, "Before");
  fs::create_symlink(dotfiles, file());
  {
    TAppXMLFileStorage storage(file());
    // A link is followed and its target read like a regular file.
    EXPECT_FALSE(storage.loadWarning());
    storage.writeString("Form1", "HeaderStr", "After");
    storage.save();
  }
  EXPECT_TRUE(fs::is_symlink(file()));
  EXPECT_EQ(TAppXMLFileStorage(dotfiles).readString("Form1", "HeaderStr"), "After");
  // The backup is a regular file beside the link, holding the target's former content.
  EXPECT_EQ(TAppXMLFileStorage(backupOf(file())).readString("Form1", "HeaderStr"), "Before");
}

TEST_F(SettingsStorageTest, AMissingFileGivesAnEmptyStorageWithoutWarning) {
  TAppXMLFileStorage storage(file());
  EXPECT_FALSE(storage.loadWarning());
  EXPECT_TRUE(storage.canSave());
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(storage.serialize().c_str()));
  EXPECT_STREQ(doc.document_element().name(), "Configuration");
  // Constructing and serialising do not create the file; only save would.
  EXPECT_FALSE(fs::exists(file()));
}

} // namespace
