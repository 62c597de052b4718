// Saves onto the file systems of USB sticks: no modes or owners (chmod and chown fail) and no
// unnamed temporary files, so a save's temporary file has a name while it is written.

#include "platform/os/AtomicFile.h"
#include "tests/platform/os/MountedImage.h"
#include "tests/platform/os/SaveKilledHalfWay.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace fs = std::filesystem;
using foliant::AtomicFileWriter;
using foliant::writeFileAtomically;
using foliant::test::MountedImage;
using foliant::test::readFile;

namespace {

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

class SaveOnAStick : public foliant::test::TempFolderTest, public ::testing::WithParamInterface<MountedImage::Kind> {};

TEST_P(SaveOnAStick, SavesAndLeavesNothingBehindOnceTheNextSaveIsDone) {
  FOLIANT_REQUIRE_TOOLS("dosfstools", "fusefat", "exfatprogs", "exfat-fuse");
  ASSERT_EQ(::geteuid(), 0u) << "mounting an image needs root";
  // The volume keeps no extended attributes: the program records its temporary files in its
  // state folder.
  foliant::test::ScopedEnvironment env;
  env.set("XDG_STATE_HOME", (m_dir / "state").string());
  const MountedImage volume(GetParam(), m_dir);
  const fs::path stick = volume.root();
  const std::string longName = std::string(251, 'n') + ".csv";

  writeFileAtomically(stick / "list.csv", "first");
  writeFileAtomically(stick / "list.csv", "second");
  writeFileAtomically(stick / longName, "a name of 255 bytes");
  EXPECT_EQ(readFile(stick / "list.csv"), "second");
  EXPECT_EQ(readFile(stick / longName), "a name of 255 bytes");
  const std::set<std::string> saved = {"list.csv", longName};
  EXPECT_EQ(namesIn(stick), saved);

  // A save killed half-way leaves its named temporary file, which the next save removes;
  // the user's own files named like the program's temporary files stay.
  const std::set<std::string> usersLookAlikes = {".FoliantPro-abcdefghij.tmp", ".FoliantPro-Draft12345.tmp"};
  for (const std::string& name : usersLookAlikes)
    foliant::test::writeFile(stick / name, "the user's");
  foliant::test::killSaveHalfWay(stick / "list.csv");
  EXPECT_EQ(namesIn(stick).size(), 5u) << "the killed save should have left its temporary file";
  EXPECT_EQ(readFile(stick / "list.csv"), "second");

  // A save still being written is no dead one's leftover: it stays and completes.
  AtomicFileWriter running(stick / "running.csv");
  running.write("written meanwhile");
  writeFileAtomically(stick / "list.csv", "third");
  running.commit();

  EXPECT_EQ(readFile(stick / "list.csv"), "third");
  EXPECT_EQ(readFile(stick / "running.csv"), "written meanwhile");
  std::set<std::string> all = {"list.csv", longName, "running.csv"};
  all.insert(usersLookAlikes.begin(), usersLookAlikes.end());
  EXPECT_EQ(namesIn(stick), all);
  for (const std::string& name : usersLookAlikes)
    EXPECT_EQ(readFile(stick / name), "the user's");
  // The record of the killed save's file went with it.
  EXPECT_TRUE(fs::is_empty(m_dir / "state" / "FoliantPro" / "temporaries"));
}

// The leftover of a killed save is known by its folder as well as its name: a copy of it in
// another folder (a backup of the stick, say) is the user's and stays, while the leftover
// itself still goes with the next save in its own folder. A record as older versions wrote
// it (the name alone) is never taken for a folder's.
TEST_P(SaveOnAStick, ALeftTemporaryFileIsKnownOnlyInItsOwnFolder) {
  FOLIANT_REQUIRE_TOOLS("dosfstools", "fusefat", "exfatprogs", "exfat-fuse");
  ASSERT_EQ(::geteuid(), 0u) << "mounting an image needs root";
  foliant::test::ScopedEnvironment env;
  env.set("XDG_STATE_HOME", (m_dir / "state").string());
  const MountedImage volume(GetParam(), m_dir);
  const fs::path records = m_dir / "state" / "FoliantPro" / "temporaries";
  const struct {
    const char* what;
    bool oldRecord; // the leftover's record as an older version wrote it
    const char* savedIn;
    bool leftoverGoes; // the leftover in the folder its save died in
    bool copyGoes;     // its copy in the other folder
  } cases[] = {
      {"a save beside the copy", false, "two", false, false},
      {"a save beside the leftover", false, "one", true, false},
      {"an old record, a save beside the copy", true, "two", false, false},
      {"an old record, a save beside the leftover", true, "one", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path one = volume.root() / "one";
    const fs::path two = volume.root() / "two";
    fs::remove_all(one);
    fs::remove_all(two);
    fs::remove_all(records);
    fs::create_directories(one);
    fs::create_directories(two);
    foliant::test::killSaveHalfWay(one / "list.csv");
    std::set<std::string> left = namesIn(one);
    ASSERT_EQ(left.size(), 1u) << "the killed save should have left its temporary file";
    const std::string leftover = *left.begin();
    foliant::test::writeFile(two / leftover, readFile(one / leftover));
    if (c.oldRecord)
      foliant::test::writeFile(records / leftover, "");

    writeFileAtomically(volume.root() / c.savedIn / "list.csv", "saved");

    EXPECT_EQ(fs::exists(one / leftover), !c.leftoverGoes);
    EXPECT_EQ(fs::exists(two / leftover), !c.copyGoes);
    EXPECT_EQ(fs::exists(records / leftover), !c.leftoverGoes) << "a record goes with its file only";
  }
}

INSTANTIATE_TEST_SUITE_P(Volumes, SaveOnAStick, ::testing::Values(MountedImage::Kind::Fat, MountedImage::Kind::ExFat),
                         [](const auto& info) { return info.param == MountedImage::Kind::Fat ? "FAT" : "exFAT"; });

} // namespace
