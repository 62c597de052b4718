#include "platform/os/AtomicFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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

} // namespace
