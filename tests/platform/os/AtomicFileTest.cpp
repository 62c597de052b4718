#include "platform/os/AtomicFile.h"
#include "tests/platform/os/SaveKilledHalfWay.h"
#include "tests/support/EventGuard.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <map>
#include <ostream>
#include <optional>
#include <linux/fs.h>
#include <set>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using foliant::AtomicFileWriter;
using foliant::FileWriteError;
using foliant::writeFileAtomically;
using foliant::test::readFile;

namespace {

using AtomicFileTest = foliant::test::TempFolderTest;

TEST_F(AtomicFileTest, ReplacesContentAndKeepsPermissions) {
  const fs::path target = m_dir / "out.csv";
  writeFileAtomically(target, "first");
  ::chmod(target.c_str(), 0640);
  writeFileAtomically(target, "second");
  EXPECT_EQ(readFile(target), "second");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(entryCount(), 1u) << "no temporary file may stay behind";
}

TEST_F(AtomicFileTest, UncommittedWriterLeavesTargetUntouched) {
  const fs::path target = m_dir / "keep.txt";
  writeFileAtomically(target, "old");
  {
    AtomicFileWriter writer(target);
    writer.write("new content that is never committed");
  }
  EXPECT_EQ(readFile(target), "old");
  EXPECT_EQ(entryCount(), 1u);
}

TEST_F(AtomicFileTest, MissingFolderRaisesErrorNamingThePath) {
  const fs::path target = m_dir / "no" / "such" / "folder" / "x.txt";
  try {
    writeFileAtomically(target, "x");
    FAIL() << "expected FileWriteError";
  } catch (const FileWriteError& e) {
    EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos);
  }
}

TEST_F(AtomicFileTest, FullDiskKeepsOldFile) {
  // A file-size limit makes write(2) fail with EFBIG, as a full disk would with ENOSPC.
  const fs::path target = m_dir / "big.bin";
  writeFileAtomically(target, "precious");
  bool threw = false;
  {
    const foliant::test::FileSizeLimit limit(4096);
    try {
      AtomicFileWriter writer(target);
      const std::string chunk(1 << 20, 'z');
      writer.write(chunk);
      writer.commit();
    } catch (const FileWriteError&) {
      threw = true;
    }
  }
  EXPECT_TRUE(threw);
  EXPECT_EQ(readFile(target), "precious");
  EXPECT_EQ(entryCount(), 1u);
}

TEST_F(AtomicFileTest, StreamingCountsPosition) {
  const fs::path target = m_dir / "stream.bin";
  AtomicFileWriter writer(target);
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    const std::string piece = std::to_string(i) + ";";
    writer.write(piece);
    expected += piece;
  }
  EXPECT_EQ(writer.position(), expected.size());
  writer.commit();
  EXPECT_EQ(readFile(target), expected);
}

// A save onto a link writes through it, as shell redirection does: the link stays, the file
// it leads to gets the content and keeps its mode, and neither folder keeps a temporary file.
TEST_F(AtomicFileTest, SavingOntoALinkReplacesTheFileItLeadsTo) {
  struct Case {
    const char* name;
    const char* linkText; // relative to m_dir/links, or absolute when it starts with "/"
    bool targetExists;
  };
  fs::create_directories(m_dir / "links");
  fs::create_directories(m_dir / "archive");
  const Case cases[] = {
      {"relative", "../archive/relative.csv", true},
      {"absolute", "/archive/absolute.csv", true},
      {"chained", "relative-hop", true},
      {"dangling", "../archive/dangling.csv", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path link = m_dir / "links" / (std::string(c.name) + ".csv");
    const fs::path target = m_dir / "archive" / (std::string(c.name) + ".csv");
    if (c.targetExists) {
      writeFileAtomically(target, "old");
      ::chmod(target.c_str(), 0640);
    }
    std::string linkText = c.linkText;
    if (linkText.front() == '/')
      linkText = (m_dir.string() + linkText);
    if (linkText == "relative-hop") {
      fs::create_symlink("../archive/" + std::string(c.name) + ".csv", m_dir / "links" / "hop");
      linkText = "hop";
    }
    fs::create_symlink(linkText, link);

    writeFileAtomically(link, "new");

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), linkText);
    EXPECT_EQ(readFile(target), "new");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    if (c.targetExists) {
      EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
    for (const fs::path& folder : {m_dir / "links", m_dir / "archive"})
      for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    fs::remove(m_dir / "links" / "hop");
  }
}

// A folder entry as a save may leave it or change it: kind, identity, protection, owner and
// what it holds or leads to.
struct Node {
  mode_t mode = 0;
  ino_t inode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  dev_t device = 0;
  std::string content; // a file's bytes, a link's text
  bool operator==(const Node&) const = default;
  friend void PrintTo(const Node& n, std::ostream* out) {
    *out << "mode " << std::oct << n.mode << std::dec << ", inode " << n.inode << ", owner " << n.owner << ":"
         << n.group << ", device " << n.device << ", \"" << n.content << "\"";
  }
};

std::map<std::string, Node> folderNodes(const fs::path& folder) {
  std::map<std::string, Node> nodes;
  for (const auto& entry : fs::directory_iterator(folder)) {
    struct stat info {};
    EXPECT_EQ(::lstat(entry.path().c_str(), &info), 0) << entry.path();
    Node node{info.st_mode, info.st_ino, info.st_uid, info.st_gid, info.st_rdev, {}};
    if (S_ISREG(info.st_mode))
      node.content = readFile(entry.path());
    else if (S_ISLNK(info.st_mode))
      node.content = fs::read_symlink(entry.path()).string();
    nodes[entry.path().filename().string()] = node;
  }
  return nodes;
}

void makeFile(const fs::path& file, mode_t mode, uid_t owner = 0, gid_t group = 0) {
  writeFileAtomically(file, "the old content");
  ASSERT_EQ(::chmod(file.c_str(), mode), 0);
  ASSERT_EQ(::chown(file.c_str(), owner, group), 0);
}

void makeLink(const fs::path& link, const std::string& text, uid_t owner = 0) {
  fs::create_symlink(text, link);
  ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0);
}

// list.csv -> hop1 -> ... -> hop<links-1> -> real.csv: `links` links in a row.
void makeLinkChain(const fs::path& folder, int links) {
  makeFile(folder / "real.csv", 0644);
  for (int i = 0; i < links; ++i) {
    const std::string name = i == 0 ? "list.csv" : "hop" + std::to_string(i);
    const std::string next = i + 1 == links ? "real.csv" : "hop" + std::to_string(i + 1);
    fs::create_symlink(next, folder / name);
  }
}

constexpr uid_t kOtherUser = 4242;
constexpr gid_t kOtherGroup = 4343;

// Every kind of node a save may meet (as root, who could replace anything): a save creates
// a file or replaces a regular file the user may write, following links as the kernel
// would; everything else is refused with the reason, and the node stays as it was. Either
// way the folder holds nothing but what was there and the saved file.
TEST_F(AtomicFileTest, ASaveReplacesOnlyWhatItMay) {
  ASSERT_EQ(::geteuid(), 0u) << "the cases of devices and other owners need root";
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::string written; // the file that gets the content; empty when the save is refused
    const char* reason;  // part of the message of a refused save
    std::string saveAs = "list.csv";
  };
  const std::string longName = std::string(251, 'n') + ".csv";
  const Case cases[] = {
      {"regular file", [](const fs::path& f) { makeFile(f / "list.csv", 0640); }, "list.csv", nullptr},
      {"new file", [](const fs::path&) {}, "list.csv", nullptr},
      {"FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo((f / "list.csv").c_str(), 0644), 0); }, "",
       "it is a named pipe, not a regular file"},
      {"character device",
       [](const fs::path& f) { ASSERT_EQ(::mknod((f / "list.csv").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); },
       "", "it is a device, not a regular file"},
      {"link to a FIFO",
       [](const fs::path& f) {
         ASSERT_EQ(::mkfifo((f / "pipe").c_str(), 0644), 0);
         makeLink(f / "list.csv", "pipe");
       },
       "", "it is a named pipe, not a regular file"},
      {"link to a device",
       [](const fs::path& f) {
         ASSERT_EQ(::mknod((f / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
         makeLink(f / "list.csv", (f / "null").string());
       },
       "", "it is a device, not a regular file"},
      {"link to a folder",
       [](const fs::path& f) {
         fs::create_directory(f / "sub");
         makeLink(f / "list.csv", "sub");
       },
       "", "it is a folder, not a file"},
      {"read-only file", [](const fs::path& f) { makeFile(f / "list.csv", 0444); }, "", "the file is read-only"},
      {"link to a read-only file",
       [](const fs::path& f) {
         makeFile(f / "real.csv", 0400);
         makeLink(f / "list.csv", "real.csv");
       },
       "", "the file is read-only"},
      {"dangling link", [](const fs::path& f) { makeLink(f / "list.csv", "missing.csv"); }, "missing.csv", nullptr},
      {"255-byte name", [&](const fs::path& f) { makeFile(f / longName, 0600); }, longName, nullptr, longName},
      {"40-link chain", [](const fs::path& f) { makeLinkChain(f, 40); }, "real.csv", nullptr},
      {"41-link chain", [](const fs::path& f) { makeLinkChain(f, 41); }, "", "Too many levels of symbolic links"},
      {"file of another owner", [](const fs::path& f) { makeFile(f / "list.csv", 0640, kOtherUser, kOtherGroup); },
       "list.csv", nullptr},
      {"another user's link in a sticky folder",
       [](const fs::path& f) {
         ASSERT_EQ(::chmod(f.c_str(), 01777), 0);
         makeFile(f / "real.csv", 0644);
         makeLink(f / "list.csv", "real.csv", kOtherUser);
       },
       "", "belongs to another user in a folder that everyone may write to"},
      {"the sticky folder's owner's link",
       [](const fs::path& f) {
         ASSERT_EQ(::chmod(f.c_str(), 01777), 0);
         ASSERT_EQ(::chown(f.c_str(), kOtherUser, kOtherGroup), 0);
         makeFile(f / "real.csv", 0644, kOtherUser, kOtherGroup);
         makeLink(f / "list.csv", "real.csv", kOtherUser);
       },
       "real.csv", nullptr},
  };
  const mode_t oldMask = ::umask(022);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = m_dir / c.name;
    fs::create_directory(folder);
    c.make(folder);
    const std::map<std::string, Node> before = folderNodes(folder);
    const fs::path target = folder / c.saveAs;

    std::string message;
    try {
      writeFileAtomically(target, "the new content");
    } catch (const FileWriteError& e) {
      message = e.what();
    }

    std::map<std::string, Node> expected = before;
    if (c.written.empty()) {
      EXPECT_NE(message.find("Unable to write \"" + target.string() + "\": "), std::string::npos) << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    } else {
      EXPECT_EQ(message, "");
      Node& saved = expected[c.written];
      if (saved.mode == 0)
        saved = Node{S_IFREG | 0644, 0, ::geteuid(), ::getegid(), 0, {}};
      saved.content = "the new content";
    }
    std::map<std::string, Node> after = folderNodes(folder);
    if (!c.written.empty()) {
      ASSERT_EQ(after.count(c.written), 1u);
      after[c.written].inode = 0; // a replaced file is a new one
      expected[c.written].inode = 0;
    }
    EXPECT_EQ(after, expected) << "a node changed, or the folder holds something extra";
  }
  ::umask(oldMask);
}

// What a user other than root is refused: the user's own read-only file (the shell's ">"
// refuses it too, though the folder would let a rename replace it) and another's file that
// the user may not write. The save runs in a child process with the other user's ids.
TEST_F(AtomicFileTest, AUserCannotReplaceWhatIsReadOnlyForThem) {
  ASSERT_EQ(::geteuid(), 0u) << "taking another user's ids needs root";
  const foliant::test::TempFolder shared("foliant-save", foliant::test::TempFolder::Access::Everyone);
  const fs::path dir = shared.path();
  ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
  const fs::path own = dir / "own.csv";
  const fs::path others = dir / "others.csv";
  makeFile(own, 0444, kOtherUser, kOtherGroup);
  makeFile(others, 0644);
  const std::map<std::string, Node> before = folderNodes(dir);
  for (const auto& [file, reason] : {std::pair{own, "the file is read-only"},
                                     std::pair{others, "the file is read-only for this user"}}) {
    SCOPED_TRACE(file.filename().string());
    int told[2];
    ASSERT_EQ(::pipe(told), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(told[0]);
      std::string message = "saved";
      if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherGroup) != 0 || ::setuid(kOtherUser) != 0)
        message = "could not take the other user's ids";
      else
        try {
          writeFileAtomically(file, "the new content");
        } catch (const FileWriteError& e) {
          message = e.what();
        }
      (void)::write(told[1], message.data(), message.size());
      ::_exit(0);
    }
    ::close(told[1]);
    std::string message;
    char buffer[512];
    for (ssize_t n; (n = ::read(told[0], buffer, sizeof buffer)) > 0;)
      message.append(buffer, static_cast<std::size_t>(n));
    ::close(told[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_NE(message.find(std::string(reason)), std::string::npos) << message;
  }
  EXPECT_EQ(folderNodes(dir), before);
}

// Extended attributes and ACLs belong to the file, not to its content: a save keeps them.
TEST_F(AtomicFileTest, AReplacedFileKeepsItsAttributesAndAcl) {
  const fs::path target = m_dir / "shared.csv";
  writeFileAtomically(target, "old");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  // The ACL "user::rw-, user:4242:r--, group::r--, mask::r--, other::---" as the kernel keeps it.
  const auto entry = [](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &tag, 2);
    std::memcpy(bytes.data() + 2, &perm, 2);
    std::memcpy(bytes.data() + 4, &id, 4);
    return bytes;
  };
  const std::uint32_t version = 2;
  std::string acl(reinterpret_cast<const char*>(&version), 4);
  acl += entry(0x01, 6, ~0u) + entry(0x02, 4, kOtherUser) + entry(0x04, 4, ~0u) + entry(0x10, 4, ~0u) +
         entry(0x20, 0, ~0u);
  ASSERT_EQ(::setxattr(target.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0) << std::strerror(errno);
  ASSERT_EQ(::setxattr(target.c_str(), "user.origin", "scanner", 7, 0), 0) << std::strerror(errno);

  writeFileAtomically(target, "new");

  EXPECT_EQ(readFile(target), "new");
  char value[256] = {};
  const ssize_t origin = ::getxattr(target.c_str(), "user.origin", value, sizeof value);
  EXPECT_EQ(std::string(value, origin > 0 ? static_cast<std::size_t>(origin) : 0), "scanner");
  const ssize_t aclSize = ::getxattr(target.c_str(), "system.posix_acl_access", value, sizeof value);
  EXPECT_EQ(std::string(value, aclSize > 0 ? static_cast<std::size_t>(aclSize) : 0), acl);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(entryCount(), 1u);
}

// The umask is never changed, not even for a moment: a thread that makes files meanwhile
// must get the modes it asked for. A new file gets the kernel's mode under the umask.
TEST_F(AtomicFileTest, SavesLeaveTheUmaskAlone) {
  const mode_t oldMask = ::umask(027);
  std::atomic<bool> saving{true};
  std::atomic<int> otherMasks{0};
  std::thread watcher([&] {
    while (saving) {
      std::ifstream status("/proc/self/status");
      for (std::string line; std::getline(status, line);)
        if (line.starts_with("Umask:") && line.find("0027") == std::string::npos)
          ++otherMasks;
    }
  });
  for (int i = 0; i < 200; ++i)
    writeFileAtomically(m_dir / ("new" + std::to_string(i) + ".csv"), "x");
  saving = false;
  watcher.join();
  ::umask(oldMask);
  EXPECT_EQ(otherMasks, 0) << "another thread saw the umask change";
  struct stat st {};
  ASSERT_EQ(::stat((m_dir / "new0.csv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(AtomicFileTest, ALinkLoopIsAClearError) {
  fs::create_symlink("b", m_dir / "a");
  fs::create_symlink("a", m_dir / "b");
  EXPECT_THROW(writeFileAtomically(m_dir / "a", "x"), FileWriteError);
  EXPECT_TRUE(fs::is_symlink(m_dir / "a"));
}

// Inside a background work the calls go to a thread of their own: what is written arrives
// whole, in order, and a stop before the commit leaves the old file and, once the clean-up
// behind the stop has run, nothing else.
TEST_F(AtomicFileTest, UnderAStopASaveIsWholeAndAStopLeavesTheOldFile) {
  const fs::path target = m_dir / "list.csv";
  std::atomic<bool> stop{false};
  const foliant::ScopedFileCallStop inForce(stop);
  std::string content;
  {
    AtomicFileWriter writer(target);
    for (int block = 0; block < 5; ++block) {
      const std::string bytes(block % 2 == 0 ? 100 : 3 << 20, static_cast<char>('a' + block));
      writer.write(bytes);
      content += bytes;
    }
    writer.commit();
  }
  EXPECT_EQ(readFile(target), content);

  AtomicFileWriter writer(target);
  writer.write("the new list");
  stop = true;
  EXPECT_THROW(writer.commit(), foliant::FileCallsStopped);
  EXPECT_EQ(readFile(target), content);
  EXPECT_TRUE(foliant::test::pollUntil([&] { return entryCount() == 1u; })) << "the temporary file stayed";
}

// A save killed half-way (SIGKILL: no handler runs) leaves the old file and nothing else.
TEST_F(AtomicFileTest, ASaveKilledHalfWayLeavesNoTemporaryFile) {
  const fs::path target = m_dir / "big.pdf";
  writeFileAtomically(target, "the old document");
  foliant::test::killSaveHalfWay(target);
  EXPECT_EQ(readFile(target), "the old document");
  EXPECT_EQ(entryCount(), 1u) << "the killed save left a file behind";
}

// The files of the user's that look like the program's temporary files stay whatever the
// save; a temporary file that the program marked and a save left (killed between naming
// its file and the rename) goes; one that a live save holds stays.
TEST_F(AtomicFileTest, ASaveRemovesOnlyTheTemporaryFilesItsProgramLeft) {
  foliant::test::ScopedEnvironment env;
  env.set("XDG_STATE_HOME", (m_dir / "state").string());
  const fs::path folder = m_dir / "saves";
  fs::create_directories(folder);
  const std::vector<std::string> usersFiles = {".FoliantPro-abcdefghij.tmp", ".FoliantPro-Draft12345.tmp"};
  for (const std::string& name : usersFiles)
    foliant::test::writeFile(folder / name, "the user's");
  const auto leaveMarked = [&](const std::string& name) {
    foliant::test::writeFile(folder / name, "half");
    EXPECT_EQ(::setxattr((folder / name).c_str(), "user.FoliantPro.temporary", "", 0, 0), 0) << std::strerror(errno);
  };
  leaveMarked(".FoliantPro-Left0ver01.tmp");
  leaveMarked(".FoliantPro-StillLive1.tmp");
  const int live = ::open((folder / ".FoliantPro-StillLive1.tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);

  writeFileAtomically(folder / "list.csv", "saved");

  ::close(live);
  std::set<std::string> expected(usersFiles.begin(), usersFiles.end());
  expected.insert({"list.csv", ".FoliantPro-StillLive1.tmp"});
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, expected);
  for (const std::string& name : usersFiles)
    EXPECT_EQ(readFile(folder / name), "the user's");
  // The saved file carries no mark.
  EXPECT_LT(::getxattr((folder / "list.csv").c_str(), "user.FoliantPro.temporary", nullptr, 0), 0);
}

// Files whose attributes forbid any replacement are refused with the attribute named (root
// included); the file stays as it was.
TEST_F(AtomicFileTest, AnImmutableOrAppendOnlyFileIsRefusedNamingItsAttribute) {
  for (const auto& [flag, reason] : {std::pair{FS_IMMUTABLE_FL, "the file is immutable"},
                                     std::pair{FS_APPEND_FL, "the file is append-only"}}) {
    SCOPED_TRACE(reason);
    const fs::path target = m_dir / "kept.csv";
    writeFileAtomically(target, "old");
    const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    int flags = 0;
    ASSERT_EQ(::ioctl(fd, FS_IOC_GETFLAGS, &flags), 0) << std::strerror(errno);
    const int withAttribute = flags | flag;
    ASSERT_EQ(::ioctl(fd, FS_IOC_SETFLAGS, &withAttribute), 0) << std::strerror(errno);
    std::string message;
    try {
      writeFileAtomically(target, "new");
    } catch (const FileWriteError& e) {
      message = e.what();
    }
    ASSERT_EQ(::ioctl(fd, FS_IOC_SETFLAGS, &flags), 0) << std::strerror(errno);
    ::close(fd);
    EXPECT_NE(message.find(reason), std::string::npos) << message;
    EXPECT_EQ(readFile(target), "old");
    fs::remove(target);
  }
}

} // namespace
