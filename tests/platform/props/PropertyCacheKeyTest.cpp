// Each value read is the file's own: the cache of the property reader stands for one path in
// one version of its content. The reader runs in property_probe, on the misbehaving file
// system (tests/tools/hostile-fs) mounted in a namespace of its own (root), which passes the
// source's inode numbers on, or repeats one (as some network file systems do).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/props/samples/SampleFiles.h"
#include "tests/support/HostileFs.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestProcess.h"

namespace foliant {
namespace {

namespace fs = std::filesystem;

struct Shown {
  std::string title;
  std::string type;
  friend bool operator==(const Shown&, const Shown&) = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& shown) {
  return out << "{" << shown.title << ", " << shown.type << "}";
}

// The probe's lines, by round and file name.
std::map<std::pair<int, std::string>, Shown> shownOf(const std::string& out) {
  std::map<std::pair<int, std::string>, Shown> shown;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream parts(line);
    for (std::string field; std::getline(parts, field, '\t');) fields.push_back(field);
    fields.resize(4);
    shown[{std::stoi(fields[0]), fs::path(fields[1]).filename().string()}] = {fields[2], fields[3]};
  }
  return shown;
}

std::string songTitle(int i) { return "Song " + std::string(i < 10 ? "0" : "") + std::to_string(i); }

TEST(PropertyCacheKey, EachFileShowsItsOwnValues) {
  ASSERT_EQ(::geteuid(), 0u) << "mounting the file system needs root";
  struct Case {
    const char* what;
    std::function<void(const fs::path& source)> make;  // fills the source folder
    std::vector<std::string> names;  // read in this order
    std::string retag;  // the song rewritten between the rounds (to "Change")
    std::map<std::pair<int, std::string>, Shown> expected;
  };
  std::vector<Case> cases;
  {
    // Songs alike in size and dates, told apart by their names only.
    Case c{"one inode number for every file", {}, {}, {}, {}};
    for (int i = 1; i <= 20; ++i) {
      const std::string name = "same-inode-" + std::to_string(i) + ".mp3";
      c.names.push_back(name);
      c.expected[{1, name}] = {songTitle(i), "Audio"};
    }
    c.make = [](const fs::path& source) {
      for (int i = 1; i <= 20; ++i) {
        const fs::path song = source / ("same-inode-" + std::to_string(i) + ".mp3");
        samples::writeMp3(song.string(), songTitle(i), 200);
        fs::last_write_time(song, fs::file_time_type(std::chrono::seconds(1'700'000'000)));
      }
    };
    cases.push_back(std::move(c));
  }
  cases.push_back({"hard links under names of other types",
                   [](const fs::path& source) {
                     samples::writeMp3((source / "a.mp3").string(), "Linked", 200);
                     for (const char* name : {"b.mp3", "c.txt", "d.jpg"}) fs::create_hard_link(source / "a.mp3", source / name);
                   },
                   {"d.jpg", "a.mp3", "c.txt", "b.mp3"},
                   {},
                   {{{1, "a.mp3"}, {"Linked", "Audio"}},
                    {{1, "b.mp3"}, {"Linked", "Audio"}},
                    {{1, "c.txt"}, {"", "Text"}},
                    {{1, "d.jpg"}, {"", "Image"}}}});
  cases.push_back({"a tag rewritten with the modification time put back",
                   [](const fs::path& source) { samples::writeMp3((source / "tagged.mp3").string(), "Before", 200); },
                   {"tagged.mp3"},
                   "tagged.mp3",
                   {{{1, "tagged.mp3"}, {"Before", "Audio"}}, {{2, "tagged.mp3"}, {"Change", "Audio"}}}});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFolder temp;
    const fs::path source = temp / "source";
    const fs::path disk = temp / "disk";
    fs::create_directories(source);
    fs::create_directories(disk);
    c.make(source);
    std::vector<std::string> probe;
    if (!c.retag.empty()) probe = {"--retag", (source / c.retag).string(), "Change"};
    for (const std::string& name : c.names) probe.push_back((disk / name).string());
    const test::HostileFs hostile{source, disk};
    std::string command = test::shellQuoted(test::HostileFs::launcher());
    for (const std::string& argument : hostile.arguments(FOLIANT_PROPERTY_PROBE, probe))
      command += " " + test::shellQuoted(argument);
    const test::CommandResult run = test::runCommandCapturing(command);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto shown = shownOf(run.out);
    for (const auto& [at, expected] : c.expected) {
      const auto it = shown.find(at);
      ASSERT_NE(it, shown.end()) << at.second << " in round " << at.first << " is missing from\n" << run.out;
      EXPECT_EQ(it->second, expected) << at.second << " in round " << at.first;
    }
  }
}

} // namespace
} // namespace foliant
