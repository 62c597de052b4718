/*
 * Tests reading files from outside the program. readOutsideFile and OutsideFile accept a regular
 * file, or a link to one, within a byte limit. Anything else raises OutsideFileError, which
 * carries the path in what(), a reason() and whether the file is missing.
 */
#include "platform/os/OutsideFile.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;
using foliant::OutsideFile;
using foliant::OutsideFileError;
using foliant::readOutsideFile;
using foliant::test::readFile;
using foliant::test::writeFile;

namespace {

using OutsideFileTest = foliant::test::TempFolderTest;

// Every one of these is refused at once: a blocking open of the FIFO would hang the test, a
// read of /dev/zero would not end.
TEST_F(OutsideFileTest, RefusesWhatIsNoRegularFile) {
  // `name` serves as both trace label and file name, `make` builds the object at the path, and
  // `reason` is a part the error's reason must contain.
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
  };
  // /dev/zero is reached through a link yet reported as a device, so links are followed before the
  // type is checked.
  const std::vector<Case> cases = {
      {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "named pipe"},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }, "folder"},
      {"zero-link", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "device"},
      {"socket",
       [](const fs::path& p) {
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         // The copy leaves the last byte of the value-initialised sun_path at zero, so the name
         // stays terminated.
         p.string().copy(address.sun_path, sizeof address.sun_path - 1);
         ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(s);
       },
       "socket"},
      {"missing", [](const fs::path&) {}, "No such file"},
      {"dangling-link", [](const fs::path& p) { fs::create_symlink("nowhere", p); }, "No such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = m_dir / c.name;
    c.make(path);
    try {
      (void)readOutsideFile(path, 1 << 20);
      ADD_FAILURE() << "expected OutsideFileError";
    } catch (const OutsideFileError& e) {
      EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos);
      EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.reason();
      // isMissing must be true only for the two cases whose reason is "No such file".
      EXPECT_EQ(e.isMissing(), std::string_view(c.reason) == "No such file");
    }
  }
}

TEST_F(OutsideFileTest, ReadsRegularFilesAndLinksToThemUpToTheLimit) {
  writeFile(m_dir / "a.txt", "twelve bytes");
  fs::create_symlink("a.txt", m_dir / "link");
  // A limit equal to the size is accepted, while 11 bytes for the 12-byte file is refused, so the
  // limit is inclusive.
  EXPECT_EQ(readOutsideFile(m_dir / "a.txt", 12), "twelve bytes");
  EXPECT_EQ(readOutsideFile(m_dir / "link", 100), "twelve bytes");
  writeFile(m_dir / "empty", "");
  // An empty file passes even with a limit of zero.
  EXPECT_EQ(readOutsideFile(m_dir / "empty", 0), "");
  try {
    (void)readOutsideFile(m_dir / "a.txt", 11);
    ADD_FAILURE() << "a file over the limit must be refused";
  } catch (const OutsideFileError& e) {
    EXPECT_NE(e.reason().find("larger than the 11 bytes"), std::string::npos) << e.reason();
    EXPECT_FALSE(e.isMissing());
  }
}

// Files of /proc report size 0 and show their bytes only when read.
TEST_F(OutsideFileTest, ReadsProcFilesWhoseSizeIsUnknown) {
  const OutsideFile file = OutsideFile::open("/proc/self/mountinfo");
  // The reported size is 0, yet readAll returns the text and a limit of 8 still throws, so the
  // limit is checked against the bytes actually read.
  EXPECT_EQ(file.size(), 0u);
  const std::string text = file.readAll(1 << 24);
  EXPECT_NE(text.find(" / "), std::string::npos);
  EXPECT_THROW((void)OutsideFile::open("/proc/self/mountinfo").readAll(8), OutsideFileError);
}

// A library handed openedPath() reads the file that was checked, even when the name has been
// swapped for a FIFO since.
TEST_F(OutsideFileTest, OpenedPathStaysWithTheCheckedFile) {
  const fs::path path = m_dir / "doc.bin";
  writeFile(path, "checked");
  const OutsideFile file = OutsideFile::open(path);
  fs::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // openedPath follows the opened file rather than the name, so reading it gives "checked" and
  // does not block on the FIFO now at that name.
  EXPECT_EQ(readFile(file.openedPath()), "checked");
}

} // namespace
