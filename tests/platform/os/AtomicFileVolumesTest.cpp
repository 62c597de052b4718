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

  // A save killed half-way leaves its named temporary file, which the next save removes.
  foliant::test::killSaveHalfWay(stick / "list.csv");
  EXPECT_EQ(namesIn(stick).size(), 3u) << "the killed save should have left its temporary file";
  EXPECT_EQ(readFile(stick / "list.csv"), "second");

  // A save still being written is no dead one's leftover: it stays and completes.
  AtomicFileWriter running(stick / "running.csv");
  running.write("written meanwhile");
  writeFileAtomically(stick / "list.csv", "third");
  running.commit();

  EXPECT_EQ(readFile(stick / "list.csv"), "third");
  EXPECT_EQ(readFile(stick / "running.csv"), "written meanwhile");
  const std::set<std::string> all = {"list.csv", longName, "running.csv"};
  EXPECT_EQ(namesIn(stick), all);
}

INSTANTIATE_TEST_SUITE_P(Volumes, SaveOnAStick, ::testing::Values(MountedImage::Kind::Fat, MountedImage::Kind::ExFat),
                         [](const auto& info) { return info.param == MountedImage::Kind::Fat ? "FAT" : "exFAT"; });

} // namespace
