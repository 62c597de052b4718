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

INSTANTIATE_TEST_SUITE_P(Volumes, SaveOnAStick, ::testing::Values(MountedImage::Kind::Fat, MountedImage::Kind::ExFat),
                         [](const auto& info) { return info.param == MountedImage::Kind::Fat ? "FAT" : "exFAT"; });

} // namespace
