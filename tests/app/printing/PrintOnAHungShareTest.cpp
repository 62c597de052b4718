// A print into a PDF file whose share stops answering (tests/tools/hostile-fs), through the
// real print window and printer in a probe program of their own: a Cancel ends the job
// within a second whichever call hangs, and nothing of the job stays once the share answers
// (but the file itself where the rename that puts it in place was already asked for).
#include "tests/support/HostileFs.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace foliant {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> probe(const test::TempFolder& temp, const std::string& folder,
                                         const std::string& kind, std::string& output) {
  const fs::path source = temp.path() / "source";
  const fs::path disk = temp.path() / "disk";
  test::ScopedEnvironment env;
  test::useHomeBelow(env, temp.path());
  fs::create_directories(source / folder);
  fs::create_directories(disk);
  return test::HostileFs{source, disk}.runProbe(FOLIANT_BINARY_DIR "/tests/app/printing/print_cancel_probe",
                                                {(disk / folder / "list.pdf").string(), kind}, output);
}

TEST(PrintOnAHungShare, ACancelEndsTheJobWithinASecondAndLeavesNoFile) {
  for (const test::HungCallKind& kind : test::kHungCalls) {
    SCOPED_TRACE(kind.folder);
    const test::TempFolder temp;
    std::string output;
    const auto values = probe(temp, kind.folder, kind.folder, output);
    ASSERT_EQ(values.count("ended"), 1u) << output;
    ASSERT_EQ(values.at("ended"), "0") << output;
    EXPECT_LT(std::atol(values.at("returned-ms").c_str()), 1000) << output;
    const fs::path folder = temp.path() / "source" / kind.folder;
    for (const auto& entry : fs::directory_iterator(folder))
      EXPECT_FALSE(entry.path().filename().string().starts_with(".FoliantPro-")) << entry.path();
    const std::string pdf = test::readFile(folder / "list.pdf");
    if (kind.call == test::HungCall::Rename)
      EXPECT_TRUE(pdf.empty() || pdf.find("%%EOF") != std::string::npos);
    else
      EXPECT_FALSE(fs::exists(folder / "list.pdf"));
  }
}

TEST(PrintOnAHungShare, AShareThatAnswersGetsTheWholeFile) {
  const test::TempFolder temp;
  std::string output;
  const auto values = probe(temp, "plain", "none", output);
  ASSERT_EQ(values.count("ended"), 1u) << output;
  EXPECT_EQ(values.at("ended"), "1") << output;
  const std::string pdf = test::readFile(temp.path() / "source/plain/list.pdf");
  EXPECT_TRUE(pdf.starts_with("%PDF-")) << output;
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
}

} // namespace
} // namespace foliant
