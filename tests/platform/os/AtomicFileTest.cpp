#include "platform/os/AtomicFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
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

TEST_F(AtomicFileTest, ALinkLoopIsAClearError) {
  fs::create_symlink("b", m_dir / "a");
  fs::create_symlink("a", m_dir / "b");
  EXPECT_THROW(writeFileAtomically(m_dir / "a", "x"), FileWriteError);
  EXPECT_TRUE(fs::is_symlink(m_dir / "a"));
}

// A save killed half-way (SIGKILL: no handler runs) leaves the old file and nothing else.
TEST_F(AtomicFileTest, ASaveKilledHalfWayLeavesNoTemporaryFile) {
  const fs::path target = m_dir / "big.pdf";
  writeFileAtomically(target, "the old document");
  int halfWay[2];
  int never[2];
  ASSERT_EQ(::pipe(halfWay), 0);
  ASSERT_EQ(::pipe(never), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(halfWay[0]);
    ::close(never[1]);
    AtomicFileWriter writer(target);
    writer.write(std::string(1 << 20, 'x'));
    (void)::write(halfWay[1], "w", 1);
    char c = 0;
    (void)::read(never[0], &c, 1); // held here until killed
    ::_exit(0);
  }
  ::close(halfWay[1]);
  ::close(never[0]);
  char c = 0;
  ASSERT_EQ(::read(halfWay[0], &c, 1), 1);
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  ::close(halfWay[0]);
  ::close(never[1]);
  EXPECT_EQ(readFile(target), "the old document");
  EXPECT_EQ(entryCount(), 1u) << "the killed save left a file behind";
}

} // namespace
