/*
 * Checks the platform's virtual folders against real files made in a temporary folder: the ZIP
 * central directory reader, the mount table parser, the trash and recently-used listings, and the
 * background folder sizer. The ZIP cases start from one archive written by the system Python, then
 * patch single fields of it, so each corrupt case differs from a valid file in one place only.
 * Sizer results arrive through the sizer's callback, are collected under a mutex and awaited on a
 * condition variable bounded by test::kEventGuard. The hung-reader cases destroy the sizer while a
 * read is held, then release the reader and check that the threads left behind end.
 */
#include <gtest/gtest.h>

#include <sys/sysmacros.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>
#include <filesystem>
#include <fstream>

#include "platform/fs/TFolderSizer.h"
#include "platform/fs/TMountTable.h"
#include "platform/fs/TPosixFolderReader.h"
#include "platform/fs/TRecentFolder.h"
#include "platform/fs/TTrashFolder.h"
#include "platform/fs/TZipDirectory.h"
#include "tests/platform/fs/FsFixtures.h"
#include "tests/platform/fs/HeldFolderReader.h"

namespace foliant {
namespace {

using test::readFile;
using test::writeFile;

// A ZIP file made by Python's zipfile: a.txt, docs/b.txt, docs/deep/c.txt, an empty
// folder entry and a non-ASCII name.
std::string makeZip(const std::string& path) {
  // The archive holds a top-level file, folders known only from their files' paths (docs/,
  // docs/deep/), an explicit folder entry ending in a slash and a UTF-8 name; the listing test
  // below relies on these five entries in this order.
  const std::string script =
      "import sys, zipfile\n"
      "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
      "    z.writestr('a.txt', 'x' * 100)\n"
      "    z.writestr('docs/b.txt', 'y' * 2000)\n"
      "    z.writestr('docs/deep/c.txt', 'z')\n"
      "    z.writestr('empty/', '')\n"
      "    z.writestr('ünï.txt', 'u')\n";
  writeFile(path + ".py", script);
  // EXPECT rather than ASSERT: a failed run is recorded, and the function still goes on to read
  // back whatever file exists.
  EXPECT_EQ(std::system((std::string(FOLIANT_SYSTEM_PYTHON) + " '" + path + ".py' '" + path + "'").c_str()), 0);
  // Returns the archive's bytes so the corrupt-file test can patch copies of them.
  return readFile(path);
}

// Turns items into comparable strings, adding a trailing slash to folders so that a file and a
// folder of the same name differ.
std::vector<std::string> namesOf(const std::vector<TShellItem>& items) {
  std::vector<std::string> names;
  for (const TShellItem& item : items) names.push_back(item.name + (item.folder ? "/" : ""));
  return names;
}

TEST(ZipDirectory, ListsTheCentralDirectory) {
  test::TempDir dir;
  const std::string zip = dir.path() + "/archive.zip";
  makeZip(zip);
  const TZipDirectory directory = TZipDirectory::read(zip);
  // Five entries: the explicit empty/ counts, while docs/ and docs/deep/ appear only as prefixes
  // of file names.
  ASSERT_EQ(directory.entries().size(), 5u);
  // Index 1 follows the order in which the script wrote the entries.
  EXPECT_EQ(directory.entries()[1].name, "docs/b.txt");
  EXPECT_EQ(directory.entries()[1].size, 2000u);
  // With no prefix, docs/ is derived from two file paths, shown once and as a folder.
  EXPECT_EQ(namesOf(directory.children(zip)),
            (std::vector<std::string>{"a.txt", "docs/", "empty/", "ünï.txt"}));
  // Under docs/, b.txt is a direct child and deep/ is the folder holding c.txt, which is not
  // listed here.
  const auto inner = directory.children(zip, "docs/");
  EXPECT_EQ(namesOf(inner), (std::vector<std::string>{"b.txt", "deep/"}));
  // A child's path is the archive's path followed by its name inside the archive, as if the
  // archive were a folder.
  EXPECT_EQ(inner[0].path, zip + "/docs/b.txt");
  EXPECT_EQ(inner[0].size, 2000);
}

TEST(ZipDirectory, CorruptFilesGiveAClearError) {
  test::TempDir dir;
  const std::string good = makeZip(dir.path() + "/good.zip");
  // rfind finds the last end-of-central-directory signature, and find finds the first central
  // directory entry.
  const std::size_t end = good.rfind(std::string("PK\x05\x06", 4));
  const std::size_t directory = good.find(std::string("PK\x01\x02", 4));
  ASSERT_NE(end, std::string::npos);
  ASSERT_NE(directory, std::string::npos);
  // Overwrites bytes in a copy without changing its length, so each case breaks exactly one field.
  const auto patched = [&](std::size_t at, std::string bytes) {
    std::string copy = good;
    copy.replace(at, bytes.size(), bytes);
    return copy;
  };
  // Offsets follow the ZIP record layouts: end+16 is the directory's start offset (set far past
  // the file's end), end+10 its total entry count, and directory+28 the first entry's name length.
  // The truncated case keeps only 30 of the entry's 46 fixed bytes before the end record.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"too short", "PK"},
      {"no end record", good.substr(0, end)},
      {"directory outside the file", patched(end + 16, std::string("\xFF\xFF\xFF\x7F", 4))},
      {"entry count beyond the directory", patched(end + 10, std::string("\xFF\x7F", 2))},
      {"bad entry signature", patched(directory, "XXXX")},
      {"name length overruns the directory", patched(directory + 28, std::string("\xFF\xFF", 2))},
      {"truncated directory", good.substr(0, directory + 30) + good.substr(end)},
  };
  // Each case must throw TZipError naming the file passed to parse; any other exception escapes
  // the catch and fails the test.
  for (const auto& [label, bytes] : cases) {
    try {
      TZipDirectory::parse(bytes, "bad.zip");
      ADD_FAILURE() << label << ": no error";
    } catch (const TZipError& error) {
      EXPECT_NE(std::string(error.what()).find("Corrupt ZIP file \"bad.zip\""), std::string::npos)
          << label << ": " << error.what();
    }
  }
  EXPECT_THROW(TZipDirectory::read(dir.path() + "/missing.zip"), TZipError);
  // Named like an archive, a pipe or a device is refused without waiting for a writer.
  ASSERT_EQ(mkfifo((dir.path() + "/pipe.zip").c_str(), 0600), 0);
  // A FIFO opened for reading would block until a writer appears, so read must throw instead of
  // hanging.
  EXPECT_THROW(TZipDirectory::read(dir.path() + "/pipe.zip"), TZipError);
  ASSERT_EQ(symlink("/dev/zero", (dir.path() + "/zero.zip").c_str()), 0);
  EXPECT_THROW(TZipDirectory::read(dir.path() + "/zero.zip"), TZipError);
}

TEST(MountTable, ParsesEscapesAndLeavesOutPseudoFileSystems) {
  // Lines in the mountinfo format, where the type, source and options follow a lone dash; the
  // third line has two optional tags, so the dash is not at a fixed field.
  const TMountTable table = TMountTable::parse(
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "23 22 0:5 / /proc rw - proc proc rw\n"
      "24 22 8:2 / /media/My\\040Disk rw shared:2 master:1 - vfat /dev/sdb1 rw\n"
      "garbage line\n");
  // The garbage line is dropped, leaving three mounts; proc counts as a mount but not as a volume.
  ASSERT_EQ(table.mounts().size(), 3u);
  const auto volumes = table.volumes();
  ASSERT_EQ(volumes.size(), 2u);
  // \040 is the octal escape for a space and is decoded in the mount point.
  EXPECT_EQ(volumes[1].mountPoint, "/media/My Disk");
  EXPECT_EQ(volumes[1].source, "/dev/sdb1");
  EXPECT_EQ(volumes[1].fsType, "vfat");
}

// A question about a path is counted at the device of the mount holding it (the cases of
// holding are the mount table's own, in the platform's tests).
TEST(MountTable, FindsTheDeviceOfTheMountHoldingAPath) {
  const TMountTable table = TMountTable::parse(
      "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "24 22 0:50 / /media/disk rw - fuse.share share rw\n");
  // /media/disk/a lies under the fuse mount, whose third field gives device 0:50.
  EXPECT_EQ(table.deviceHolding("/media/disk/a"), makedev(0, 50));
  // /media/disk2 shares the prefix /media/disk but is not below it, so the root mount 8:1 holds
  // it.
  EXPECT_EQ(table.deviceHolding("/media/disk2"), makedev(8, 1));
  // A relative path is held by no mount and gives device 0.
  EXPECT_EQ(table.deviceHolding("relative"), 0u);
}

// The trash a test sees is that of its own home and its own mount table's volumes: a volume
// of the machine whose trash holds files does not show (useHomeBelow names the table).
TEST(TrashFolder, TheCurrentTrashIsThatOfTheVolumesInTheMountTableInForce) {
  test::TempDir dir;
  test::ScopedEnvironment env;
  const std::string volume = dir.path() + "/the volume";
  std::filesystem::create_directories(volume);
  // After useHomeBelow, currentFile names a .mountinfo file inside the volume, as checked next.
  test::useHomeBelow(env, volume);
  EXPECT_EQ(TMountTable::currentFile(), volume + "/.mountinfo");
  const TMountTable table = TMountTable::current();
  // The table in force lists only the root and the temporary volume, so only these are searched
  // for trash.
  ASSERT_EQ(table.volumes().size(), 2u);
  EXPECT_EQ(table.volumes()[0].mountPoint, "/");
  EXPECT_EQ(table.volumes()[1].mountPoint, volume);
  // No trash folder exists yet, so nothing is listed.
  EXPECT_TRUE(TTrashFolder::currentItems().empty());
  const std::string trash = volume + "/.Trash-" + std::to_string(getuid());
  writeFile(trash + "/files/kept.txt", "x");
  // A relative Path= in a volume's trash is read against that volume's mount point: docs/kept.txt
  // gives the location volume + "/docs".
  writeFile(trash + "/info/kept.txt.trashinfo", "[Trash Info]\nPath=docs/kept.txt\nDeletionDate=2024-03-01T10:00:00\n");
  const auto items = TTrashFolder::currentItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].location, volume + "/docs");
}

TEST(TrashFolder, ShowsOriginalNamesOfHomeAndVolumeTrash) {
  test::TempDir dir;
  const std::string home = dir.path() + "/Trash";
  for (const char* sub : {"", "/files", "/info"}) mkdir((home + sub).c_str(), 0700);
  writeFile(home + "/files/report.txt", "12345");
  writeFile(home + "/info/report.txt.trashinfo",
            "[Trash Info]\nPath=/home/u/My%20Documents/report.txt\nDeletionDate=2024-03-01T10:00:00\n");
  const std::string volume = dir.path() + "/volume";
  const std::string volumeTrash = volume + "/.Trash-1000";
  for (const std::string& d : {volume, volumeTrash, volumeTrash + "/files", volumeTrash + "/info"}) {
    mkdir(d.c_str(), 0700);
  }
  mkdir((volumeTrash + "/files/old folder").c_str(), 0700);
  // This entry has no DeletionDate line and is still listed.
  writeFile(volumeTrash + "/info/old folder.trashinfo", "[Trash Info]\nPath=photos/old%20folder\n");

  // The home trash comes first, then the .Trash-<uid> of the given mount; uid 1000 matches the
  // folder made above.
  const auto folders = TTrashFolder::trashFolders(home, {TMount{volume, "/dev/x", "ext4"}}, 1000);
  ASSERT_EQ(folders, (std::vector<std::string>{home, volumeTrash}));
  // Items come in the order of their folders: the home entry first, then the volume's.
  const auto items = TTrashFolder::items(folders);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].name, "report.txt");
  EXPECT_EQ(items[0].location, "/home/u/My Documents");
  EXPECT_EQ(items[0].path, home + "/files/report.txt");
  // Size is the byte count of the file under files/: 5 for "12345".
  EXPECT_EQ(items[0].size, 5);
  EXPECT_EQ(items[1].name, "old folder");
  // A folder under files/ gives a folder item.
  EXPECT_TRUE(items[1].folder);
  EXPECT_EQ(items[1].location, volume + "/photos");
}

// Crafted trash entries, as a stick's .Trash-UID may hold them: an info file that is a FIFO
// (its open would block for ever) or a link to /dev/zero (one endless line). The listing
// ends and shows such entries by their file name, without details.
TEST(TrashFolder, EntriesWhoseInfoIsNoRegularFileKeepOnlyTheirName) {
  test::TempDir dir;
  const std::string volume = dir.path() + "/volume";
  // Each layout runs once: a volume trash with a relative Path= and a home trash with an absolute
  // one.
  const struct {
    const char* layout;
    std::string trash;
    std::string soundPath;  // the Path= line of the sound entry
    std::string soundLocation;
  } layouts[] = {
      {"volume", volume + "/.Trash-1000", "a.txt", volume},
      {"home", dir.path() + "/data/Trash", "/home/u/a.txt", "/home/u"},
  };
  for (const auto& l : layouts) {
    SCOPED_TRACE(l.layout);
    std::filesystem::create_directories(l.trash + "/files");
    std::filesystem::create_directories(l.trash + "/info");
    writeFile(l.trash + "/files/a.txt", "x\n");
    writeFile(l.trash + "/info/a.txt.trashinfo",
              "[Trash Info]\nPath=" + l.soundPath + "\nDeletionDate=2024-01-02T03:04:05\n");
    writeFile(l.trash + "/files/b.txt", "y\n");
    ASSERT_EQ(mkfifo((l.trash + "/info/b.txt.trashinfo").c_str(), 0600), 0);
    writeFile(l.trash + "/files/c.txt", "z\n");
    std::filesystem::create_symlink("/dev/zero", l.trash + "/info/c.txt.trashinfo");

    auto items = TTrashFolder::items({l.trash});
    // Sorted by name, since the test does not rely on the order in which a folder is read.
    std::sort(items.begin(), items.end(), [](const TShellItem& x, const TShellItem& y) { return x.name < y.name; });
    ASSERT_EQ(namesOf(items), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(items[0].location, l.soundLocation);
    // The crafted entries keep the path and size of their file under files/ (2 bytes for "y\n")
    // but get no location.
    for (const TShellItem& crafted : {items[1], items[2]}) {
      EXPECT_EQ(crafted.location, "") << crafted.name;
      EXPECT_EQ(crafted.path, l.trash + "/files/" + crafted.name);
      EXPECT_EQ(crafted.size, 2);
    }
  }
}

TEST(RecentFolder, ReadsLocalBookmarksNewestFirstAndRejectsBrokenXml) {
  test::TempDir dir;
  const std::string xbel = dir.path() + "/recently-used.xbel";
  writeFile(dir.path() + "/seen.txt", "abc");
  // A local file, an https bookmark and a local file that no longer exists, whose time has
  // fractional seconds.
  writeFile(xbel,
            "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\">\n"
            "<bookmark href=\"file://" + dir.path() + "/seen.txt\" modified=\"2024-01-01T10:00:00Z\"/>\n"
            "<bookmark href=\"https://example.invalid/x\" modified=\"2024-05-01T10:00:00Z\"/>\n"
            "<bookmark href=\"file:///gone/new%20file.odt\" modified=\"2024-02-01T10:00:00.5Z\"/>\n"
            "</xbel>\n");
  const auto items = TRecentFolder::items(xbel);
  // The https bookmark is left out, while the missing local file is kept.
  ASSERT_EQ(items.size(), 2u);
  // Newest first: the February bookmark precedes the January one, and its name is percent-decoded
  // from the href.
  EXPECT_EQ(items[0].name, "new file.odt");
  EXPECT_EQ(items[0].location, "/gone");
  EXPECT_EQ(items[1].path, dir.path() + "/seen.txt");
  // Size is read from the existing file: 3 bytes for "abc".
  EXPECT_EQ(items[1].size, 3);
  // A missing xbel file gives an empty list, not an error.
  EXPECT_TRUE(TRecentFolder::items(dir.path() + "/none.xbel").empty());
  writeFile(xbel, "<xbel><bookmark href=");
  EXPECT_THROW(TRecentFolder::items(xbel), TRecentFolderError);
  // A FIFO in its place is refused at once, not waited on.
  std::filesystem::remove(xbel);
  ASSERT_EQ(mkfifo(xbel.c_str(), 0600), 0);
  EXPECT_THROW(TRecentFolder::items(xbel), TRecentFolderError);
}

TEST(FolderSizer, SumsFilesBelowWithoutFollowingLinks) {
  test::TempDir dir;
  test::makeSmallFixture(dir.path());
  // The link leads to /usr; the fixture's total stays 13160 only if the sizer does not follow it.
  symlink("/usr", (dir.path() + "/sub/link-to-usr").c_str());
  const auto never = [] { return false; };
  EXPECT_EQ(TFolderSizer::folderBytes(*posixFolderReader(), dir.path(), never), 13160);

  std::mutex mutex;
  std::condition_variable done;
  std::vector<std::pair<std::uint64_t, std::int64_t>> results;
  // The callback may run on another thread, so results are pushed under the mutex and waiters are
  // notified after each push.
  TFolderSizer sizer([&](std::uint64_t, std::uint64_t key, std::int64_t bytes) {
    std::lock_guard lock(mutex);
    results.emplace_back(key, bytes);
    done.notify_all();
  });
  // Key 7 comes back with the size so that a result can be matched to its request; sub holds 7000
  // of the fixture's bytes.
  sizer.request(dir.path() + "/sub", 7);
  std::unique_lock lock(mutex);
  // The predicate form rechecks after spurious wakeups, and kEventGuard bounds the wait.
  ASSERT_TRUE(done.wait_for(lock, test::kEventGuard, [&] { return !results.empty(); }));
  EXPECT_EQ(results[0], (std::pair<std::uint64_t, std::int64_t>{7, 7000}));
}

// The window's close destroys the sizer although a folder's reading hangs: the stuck thread
// is left behind, reports nothing, and ends by itself once the read returns.
TEST(FolderSizer, ClosingLeavesBehindAThreadStuckInTheFileSystem) {
  test::TempDir dir;
  test::makeSmallFixture(dir.path());
  auto reader = test::hungFolderReader("sub");
  std::atomic<int> reports{0};
  {
    // One thread, reading through the held reader.
    TFolderSizer sizer([&](std::uint64_t, std::uint64_t, std::int64_t) { ++reports; }, 1, reader);
    sizer.request(dir.path() + "/sub", 1);
    // Waits until the read is actually held, so the sizer is destroyed while its thread is stuck.
    ASSERT_TRUE(reader->waitUntilHeld());
  }
  // Releasing lets the stuck read return; the helper fails if the thread does not then end.
  EXPECT_TRUE(test::releaseAndWaitForTheThreadsLeftBehind(std::move(reader))) << "the thread left behind did not end";
  // No report arrives even after the release, because the sizer the thread served is gone.
  EXPECT_EQ(reports, 0);
}

// Two folders whose reading hangs (a share that stopped answering) take both threads; the
// folder asked after them is sized all the same once their calls are given up, and the
// hung ones get no size. Their threads, left behind, end once the reads return.
TEST(FolderSizer, AFolderAskedAfterTwoHungOnesIsSized) {
  test::TempDir dir;
  // one/sub and two/sub come from the fixture and are the folders the held reader blocks; plain
  // has no sub.
  for (const char* hung : {"/one", "/two"}) {
    mkdir((dir.path() + hung).c_str(), 0755);
    test::makeSmallFixture(dir.path() + hung);
  }
  mkdir((dir.path() + "/plain").c_str(), 0755);
  // plain holds one 5000-byte file, the size expected for key 3.
  test::writeBytes(dir.path() + "/plain/a.txt", 5000);
  auto reader = test::hungFolderReader("sub");
  std::mutex mutex;
  std::condition_variable done;
  std::vector<std::pair<std::uint64_t, std::int64_t>> results;
  {
    TFolderSizer sizer(
        [&](std::uint64_t, std::uint64_t key, std::int64_t bytes) {
          std::lock_guard lock(mutex);
          results.emplace_back(key, bytes);
          done.notify_all();
        },
        2, reader, std::chrono::milliseconds(200));
    sizer.request(dir.path() + "/one/sub", 1);
    sizer.request(dir.path() + "/two/sub", 2);
    // Asked once both threads are taken by hung folders, so it is sized only after their calls are
    // given up.
    sizer.request(dir.path() + "/plain", 3);
    std::unique_lock lock(mutex);
    ASSERT_TRUE(done.wait_for(lock, test::kEventGuard, [&] { return !results.empty(); }));
    // Only key 3 arrives; the hung folders get no size.
    EXPECT_EQ(results, (std::vector<std::pair<std::uint64_t, std::int64_t>>{{3, 5000}}));
  }
  EXPECT_TRUE(test::releaseAndWaitForTheThreadsLeftBehind(std::move(reader))) << "a thread left behind did not end";
  // Checked after the release: the reads that returned late add no results.
  EXPECT_EQ(results.size(), 1u);
}

} // namespace
} // namespace foliant
