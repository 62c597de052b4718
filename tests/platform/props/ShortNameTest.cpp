// Short names through the vfat directory ioctl and the ntfs-3g attribute, both replaced by
// test doubles (loop-mounting a vfat image needs privileges a test run does not have).
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "platform/props/ShellPropertyKeys.h"
#include "platform/props/TShortNameProvider.h"
#include "platform/props/TShortNameResolver.h"
#include "tests/platform/fs/FsFixtures.h"
#include "tests/platform/props/PropsTestSupport.h"

namespace foliant {
namespace {

constexpr long kMsdos = 0x4d44;
constexpr long kFuse = 0x65735546;

// A vfat folder as the kernel's VFAT_IOCTL_READDIR_BOTH reports it: one entry per call,
// [0] the short name, [1] the long name or "" when there is none.
struct FakeVfat {
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> folders;  // by folder path
  std::map<int, std::pair<std::string, std::size_t>> cursors;                      // fd -> folder, next
  int ioctlCalls = 0;
  std::map<int, std::string> fdFolder;

  TShortNameResolver::System system() {
    TShortNameResolver::System s;
    s.fileSystemType = [this](int fd) {
      char link[64];
      std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
      char target[4096] = {};
      const ssize_t n = readlink(link, target, sizeof target - 1);
      const std::string folder(target, n > 0 ? static_cast<std::size_t>(n) : 0);
      cursors[fd] = {folder, 0};
      return folders.count(folder) != 0 ? kMsdos : 0L;
    };
    s.readdirBoth = [this](int fd, struct __fat_dirent (&entries)[2]) {
      ++ioctlCalls;
      auto& [folder, next] = cursors[fd];
      const auto& list = folders[folder];
      if (next >= list.size()) return 0;
      const auto& [shortName, longName] = list[next++];
      entries[0].d_reclen = static_cast<unsigned short>(shortName.size());
      std::strncpy(entries[0].d_name, shortName.c_str(), sizeof entries[0].d_name - 1);
      entries[1].d_reclen = static_cast<unsigned short>(longName.size());
      std::strncpy(entries[1].d_name, longName.c_str(), sizeof entries[1].d_name - 1);
      return 1;
    };
    s.ntfsDosName = [](const std::string&) { return std::string(); };
    return s;
  }
};

TEST(ShortNames, VfatFolderIsReadOnceAndGivesShortForms) {
  test::TempDir dir;
  mkdir((dir.path() + "/Long Folder Name").c_str(), 0755);
  FakeVfat vfat;
  vfat.folders[dir.path()] = {{".", ""}, {"..", ""}, {"LONGFO~1", "Long Folder Name"}};
  vfat.folders[dir.path() + "/Long Folder Name"] = {
      {"LONGFI~1.TXT", "Long File Name.txt"}, {"short.txt", ""}, {"LONGFI~2.TXT", "Long File Name 2.txt"}};
  TShortNameResolver resolver(vfat.system());
  const std::string file = dir.path() + "/Long Folder Name/Long File Name.txt";
  EXPECT_EQ(resolver.shortName(file), "LONGFI~1.TXT");
  const int callsAfterFirst = vfat.ioctlCalls;
  EXPECT_EQ(resolver.shortName(dir.path() + "/Long Folder Name/Long File Name 2.txt"), "LONGFI~2.TXT");
  EXPECT_EQ(resolver.shortName(dir.path() + "/Long Folder Name/short.txt"), "SHORT.TXT");
  EXPECT_EQ(vfat.ioctlCalls, callsAfterFirst);  // the folder was read once
  // Components above the vfat folders are not vfat: they keep their long form.
  EXPECT_EQ(resolver.shortPath(file), dir.path() + "/LONGFO~1/LONGFI~1.TXT");
  EXPECT_EQ(resolver.shortPath(dir.path() + "/Long Folder Name/"), dir.path() + "/LONGFO~1/");
}

TEST(ShortNames, NtfsAttributeAndOtherFileSystems) {
  test::TempDir dir;
  TShortNameResolver::System s;
  s.fileSystemType = [](int) { return kFuse; };
  s.readdirBoth = [](int, struct __fat_dirent (&)[2]) { return 0; };
  s.ntfsDosName = [](const std::string& path) {
    return path.ends_with("Program Files") ? std::string("progra~1") : std::string();
  };
  TShortNameResolver ntfs(s);
  EXPECT_EQ(ntfs.shortName(dir.path() + "/Program Files"), "PROGRA~1");
  EXPECT_EQ(ntfs.shortName(dir.path() + "/readme.txt"), "readme.txt");

  TShortNameResolver real;  // /tmp is neither vfat nor NTFS
  EXPECT_EQ(real.shortName(dir.path() + "/Long File Name.txt"), "Long File Name.txt");
}

TEST(ShortNames, ProviderLeavesTheNameEmptyForFolders) {
  test::TempDir dir;
  mkdir((dir.path() + "/sub").c_str(), 0755);
  test::writeBytes(dir.path() + "/file.txt", 1);
  const TShortNameProvider provider;
  const pkey::Keys& k = pkey::keys();
  const TPropertySet folder = test::readWith(provider, dir.path() + "/sub/", {k.shortPath, k.shortName});
  EXPECT_EQ(test::text(folder, k.shortPath), dir.path() + "/sub/");
  EXPECT_EQ(folder.find(k.shortName), nullptr);
  EXPECT_EQ(test::text(test::readWith(provider, dir.path() + "/file.txt", {k.shortName}), k.shortName), "file.txt");
}

} // namespace
} // namespace foliant
