// Reads in helper processes: the helper gives what a read in the program gives; one that
// never answers or dies costs its own file's values, by the file's deadline or at the
// reader's stop, and the next file gets a fresh helper. A helper that cannot start leaves
// the files to the program, and the user is told once.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <latch>
#include <map>
#include <sstream>
#include <thread>

#include "platform/props/ShellPropertyKeys.h"
#include "platform/props/TDeviceHealth.h"
#include "platform/props/TDocumentPropertyProvider.h"
#include "platform/props/TMimeDatabase.h"
#include "platform/props/TMusicPropertyProvider.h"
#include "platform/props/TPicturePropertyProvider.h"
#include "platform/props/TPropertyHelpers.h"
#include "platform/props/TPropertyLibraries.h"
#include "platform/props/TPropertyNotices.h"
#include "platform/props/TPropertyReader.h"
#include "platform/props/TVideoPropertyProvider.h"
#include "platform/props/samples/SampleFiles.h"
#include "tests/platform/fs/FsFixtures.h"
#include "tests/support/EventGuard.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/TestProcess.h"
#include "tests/support/TestFolders.h"

namespace foliant {
namespace {

const pkey::Keys& K = pkey::keys();

TPropertyFile fileAt(const std::string& path) {
  TPropertyFile file;
  EXPECT_TRUE(file.stat(path)) << path;
  file.mimeType = TMimeDatabase::system().typeForName(file.name);
  return file;
}

std::string standIn(const std::string& folder, const std::string& name, const std::string& script) {
  const std::string path = folder + "/" + name;
  test::writeFile(path, "#!/bin/sh\n" + script + "\n");
  ::chmod(path.c_str(), 0755);
  return path;
}

TEST(PropertyHelpers, GiveWhatAReadInTheProgramGives) {
  const std::string program = TPropertyHelpers::locate();
  ASSERT_FALSE(program.empty()) << "run through ctest (FOLIANT_PROPERTY_HELPER)";
  test::TempDir dir;
  const TMusicPropertyProvider music;
  const TPicturePropertyProvider pictures;
  const TDocumentPropertyProvider documents;
  const TVideoPropertyProvider video;
  const std::vector<TPropertyKey> keys = {
      K.title,  K.authors, K.pageCount,  K.lastSaved, K.artist,     K.length, K.bitRate, K.width,
      K.height, K.dimensions, K.horizontalResolution, pkey::photo(33437), pkey::photo(36867), K.copyright};
  const struct {
    const char* name;
    std::function<void(const std::string&)> write;
    TPropertyLibraries::Index index;
    const IPropertyProvider& provider;
  } cases[] = {
      {"song.mp3", [](const std::string& p) { samples::writeMp3(p, "Song", 200); }, TPropertyLibraries::kMusic, music},
      {"photo.jpg",
       [](const std::string& p) {
         samples::writeJpeg(p, 64, 48, {{"Exif.Photo.FNumber", "28/10"}, {"Exif.Image.XResolution", "300/1"},
                                        {"Exif.Photo.DateTimeOriginal", "2021:07:04 15:30:00"}});
       },
       TPropertyLibraries::kPictures, pictures},
      {"scan.tif", [](const std::string& p) { samples::writeTiffWithDirectoriesAtTheEnd(p, 64u << 20, 640, 480); },
       TPropertyLibraries::kPictures, pictures},
      {"paper.pdf",
       [](const std::string& p) {
         samples::writePdf(p, 3, {{"Title", "On Trees"}, {"Author", "Dee"}, {"ModDate", "D:20200102030405Z"}});
       },
       TPropertyLibraries::kDocuments, documents},
      {"clip.avi", [](const std::string& p) { samples::writeAvi(p, 50, {{"INAM", "My Clip"}, {"ICOP", "(c) Me"}}); },
       TPropertyLibraries::kVideo, video},
  };
  // The pauses between the files (a 64 MiB file written, each file read here too) are no
  // idle time of a listing's: on a busy machine under the sanitizers they outlast the idle
  // grace, after which the helpers are cut down and started again.
  TPropertyHelpers helpers(program, TDeviceHealth::session(), TPropertyNotices::session(), ::posix_spawn,
                           std::chrono::hours(1));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path() + "/" + c.name;
    c.write(path);
    const TPropertyFile file = fileAt(path);
    std::vector<TPropertyKey> own;
    for (const TPropertyKey& key : keys) {
      if (c.provider.provides(key)) own.push_back(key);
    }
    TPropertySet here, there;
    // Time enough for a busy machine: both read all.
    TReadBudget hereBudget(TReadBudget::kDefaultBytes, std::chrono::hours(1));
    TReadBudget thereBudget(TReadBudget::kDefaultBytes, std::chrono::hours(1));
    c.provider.read(file, own, here, hereBudget);
    EXPECT_EQ(helpers.read(c.index, file, own, there, thereBudget), TPropertyHelpers::Outcome::Read);
    EXPECT_FALSE(here.empty());
    EXPECT_EQ(there.values(), here.values());
    EXPECT_EQ(thereBudget.cutShort(), hereBudget.cutShort());
  }
  EXPECT_EQ(helpers.started(), 1u) << "one helper serves file after file";
}

// The helper modules mapped by this process's children (the helpers alive).
std::vector<std::string> helperModulesMapped() {
  std::vector<std::string> modules;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::istringstream children(test::readFile(task.path().string() + "/children"));
    for (std::string pid; children >> pid;) {
      std::istringstream maps(test::readFile("/proc/" + pid + "/maps"));
      for (std::string line; std::getline(maps, line);) {
        const std::size_t at = line.find("foliantpro-props-");
        if (at != std::string::npos) modules.push_back(pid + " " + line.substr(at));
      }
    }
  }
  std::sort(modules.begin(), modules.end());
  modules.erase(std::unique(modules.begin(), modules.end()), modules.end());
  return modules;
}

// This process's children that still run (a killed helper is gone once it is a zombie, though
// the helpers count it until a later read reaps it).
int helpersRunning() {
  int running = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::istringstream children(test::readFile(task.path().string() + "/children"));
    for (std::string pid; children >> pid;) {
      const std::string stat = test::readFile("/proc/" + pid + "/stat");
      const std::size_t state = stat.rfind(')');
      running += state != std::string::npos && state + 2 < stat.size() && stat[state + 2] != 'Z' ? 1 : 0;
    }
  }
  return running;
}

// What a helper reads of `key` in `file`, with time enough for a busy machine.
TPropertySet readInHelper(TPropertyHelpers& helpers, TPropertyLibraries::Index index, const TPropertyFile& file,
                          const TPropertyKey& key) {
  TReadBudget budget(TReadBudget::kDefaultBytes, std::chrono::hours(1));
  TPropertySet out;
  EXPECT_EQ(helpers.read(index, file, {key}, out, budget), TPropertyHelpers::Outcome::Read);
  return out;
}

// A folder read kind after kind: the helper of the kind no longer asked for is ended once
// other files have had their turn and some time has passed, so no helper keeps every kind's
// libraries; kinds that take turns share one helper.
TEST(PropertyHelpers, AHelperKeepsOnlyTheKindsStillAskedFor) {
  const std::string program = TPropertyHelpers::locate();
  ASSERT_FALSE(program.empty()) << "run through ctest (FOLIANT_PROPERTY_HELPER)";
  test::TempDir dir;
  const TPropertyFile song = [&] {
    samples::writeMp3(dir.path() + "/song.mp3", "Song", 20);
    return fileAt(dir.path() + "/song.mp3");
  }();
  const TPropertyFile photo = [&] {
    samples::writeJpeg(dir.path() + "/photo.jpg", 16, 16, {{"Exif.Image.Model", "EOS 5"}});
    return fileAt(dir.path() + "/photo.jpg");
  }();
  // Not cut down while the test waits for the kind to cool.
  TPropertyHelpers helpers(program, TDeviceHealth::session(), TPropertyNotices::session(), ::posix_spawn,
                           std::chrono::hours(1));
  const auto readOne = [&](TPropertyLibraries::Index index, const TPropertyFile& file, const TPropertyKey& key) {
    EXPECT_FALSE(readInHelper(helpers, index, file, key).empty());
  };
  for (int i = 0; i < 4; ++i) {
    readOne(TPropertyLibraries::kMusic, song, K.title);
    readOne(TPropertyLibraries::kPictures, photo, K.dimensions);
  }
  EXPECT_EQ(helpers.started(), 1u) << "kinds taking turns share a helper";
  for (std::uint64_t i = 0; i <= TPropertyHelpers::kWarmRequests; ++i) {
    readOne(TPropertyLibraries::kPictures, photo, K.dimensions);
  }
  // The music kind cools down: the next file goes to a helper without it.
  std::this_thread::sleep_for(TPropertyHelpers::kWarmTime);
  readOne(TPropertyLibraries::kPictures, photo, K.dimensions);
  EXPECT_EQ(helpers.started(), 2u);
  EXPECT_TRUE(test::pollUntil([] { return helpersRunning() == 1; })) << helpersRunning();
  const std::vector<std::string> modules = helperModulesMapped();
  ASSERT_FALSE(modules.empty());
  for (const std::string& module : modules) {
    EXPECT_EQ(module.find("music"), std::string::npos) << module;
  }
}

// Once nothing is read for the idle grace, the helpers holding a kind's libraries end and one
// bare helper stays warm; the next file, of any kind, goes to it.
TEST(PropertyHelpers, IdleHelpersAreCutDownToABareOneThatReadsTheNextFile) {
  const std::string program = TPropertyHelpers::locate();
  ASSERT_FALSE(program.empty()) << "run through ctest (FOLIANT_PROPERTY_HELPER)";
  test::TempDir dir;
  samples::writeMp3(dir.path() + "/song.mp3", "Song", 20);
  samples::writeJpeg(dir.path() + "/photo.jpg", 16, 16, {{"Exif.Image.Model", "EOS 5"}});
  const TPropertyFile song = fileAt(dir.path() + "/song.mp3"), photo = fileAt(dir.path() + "/photo.jpg");
  TPropertyHelpers helpers(program, TDeviceHealth::session(), TPropertyNotices::session(), ::posix_spawn,
                           std::chrono::milliseconds(0));
  const auto readOne = [&](TPropertyLibraries::Index index, const TPropertyFile& file, const TPropertyKey& key) {
    return readInHelper(helpers, index, file, key).value(key).displayText();
  };
  EXPECT_EQ(readOne(TPropertyLibraries::kMusic, song, K.title), "Song");
  ASSERT_TRUE(test::pollUntil([&] { return helpers.cutDownWhenIdle() >= 1; }));
  EXPECT_EQ(helpers.started(), 2u);
  EXPECT_TRUE(test::pollUntil([] { return helpersRunning() == 1; })) << helpersRunning();
  for (const std::string& mapped : helperModulesMapped()) {
    EXPECT_EQ(mapped.find(".so"), std::string::npos) << "the bare helper holds no kind: " << mapped;
  }
  EXPECT_EQ(readOne(TPropertyLibraries::kPictures, photo, K.dimensions), "16 x 16");
  ASSERT_TRUE(test::pollUntil([&] { return helpers.cutDownWhenIdle() >= 2; }));
  EXPECT_EQ(helpers.started(), 3u) << "the photo went to the bare helper";
  EXPECT_TRUE(test::pollUntil([] { return helpersRunning() == 1; })) << helpersRunning();
}

// A rest (the listing has all its values) cuts the helpers down at once, without the idle
// grace; the next read, after it, goes to the bare helper.
TEST(PropertyHelpers, ARestCutsTheHelpersDownAtOnce) {
  const std::string program = TPropertyHelpers::locate();
  ASSERT_FALSE(program.empty()) << "run through ctest (FOLIANT_PROPERTY_HELPER)";
  test::TempDir dir;
  samples::writeMp3(dir.path() + "/song.mp3", "Song", 20);
  const TPropertyFile song = fileAt(dir.path() + "/song.mp3");
  TPropertyHelpers helpers(program, TDeviceHealth::session(), TPropertyNotices::session(), ::posix_spawn,
                           std::chrono::hours(1));
  for (const std::uint64_t cut : {1u, 2u}) {
    EXPECT_EQ(readInHelper(helpers, TPropertyLibraries::kMusic, song, K.title).value(K.title).displayText(), "Song");
    helpers.rest();
    ASSERT_TRUE(test::pollUntil([&] { return helpers.cutDownWhenIdle() >= cut; }));
    EXPECT_TRUE(test::pollUntil([] { return helpersRunning() == 1; })) << helpersRunning();
  }
  EXPECT_EQ(helpers.started(), 3u) << "the second song went to the bare helper";
}

// A read in flight keeps every helper: a listing's files handed in while another is read
// find the helpers of their kind.
TEST(PropertyHelpers, NoHelperIsCutDownWhileAReadIsInFlight) {
  test::TempDir dir;
  for (const char* name : {"hang.mp3", "one.jpg"}) test::writeBytes(dir.path() + "/" + name, 10);
  const TPropertyFile hang = fileAt(dir.path() + "/hang.mp3"), picture = fileAt(dir.path() + "/one.jpg");
  TPropertyHelpers helpers(FOLIANT_PROPERTY_HELPER_STAND_IN, TDeviceHealth::session(), TPropertyNotices::session(),
                           ::posix_spawn, std::chrono::milliseconds(0));
  std::atomic<bool> stop{false};
  std::thread hanging([&] {
    TReadBudget budget(TReadBudget::kDefaultBytes, std::chrono::hours(1), &stop);
    TPropertySet out;
    EXPECT_EQ(helpers.read(TPropertyLibraries::kMusic, hang, {K.title}, out, budget), TPropertyHelpers::Outcome::Lost);
  });
  ASSERT_TRUE(test::pollUntil([&] { return helpers.alive() == 1; }));
  for (int i = 0; i < 3; ++i) {
    TReadBudget budget(TReadBudget::kDefaultBytes, std::chrono::hours(1));
    TPropertySet out;
    EXPECT_EQ(helpers.read(TPropertyLibraries::kPictures, picture, {K.title}, out, budget),
              TPropertyHelpers::Outcome::Read);
    EXPECT_EQ(out.value(K.title).displayText(), "one.jpg");
  }
  EXPECT_EQ(helpers.started(), 2u) << "the picture helper was kept between files";
  EXPECT_EQ(helpers.cutDownWhenIdle(), 0u);
  stop = true;
  hanging.join();
  ASSERT_TRUE(test::pollUntil([&] { return helpers.cutDownWhenIdle() >= 1; }));
  EXPECT_TRUE(test::pollUntil([] { return helpersRunning() == 1; })) << helpersRunning();
}

// Readers that all start helpers at once: the bound of helpers alive holds, and the files
// past it are left to the program.
TEST(PropertyHelpers, ReadersStartingAtOnceNeverPassTheBoundOfHelpersAlive) {
  test::TempDir dir;
  test::writeBytes(dir.path() + "/sleep.mp3", 10);
  const TPropertyFile file = fileAt(dir.path() + "/sleep.mp3");
  constexpr unsigned kReaders = TPropertyHelpers::kMaxAlive + 8;
  TPropertyHelpers helpers(FOLIANT_PROPERTY_HELPER_STAND_IN);
  std::atomic<bool> stop{false}, sampling{true};
  std::atomic<unsigned> leftHere{0}, mostAlive{0}, mostRunning{0};
  std::thread sampler([&] {
    while (sampling) {
      mostAlive = std::max(mostAlive.load(), helpers.alive());
      mostRunning = std::max(mostRunning.load(), static_cast<unsigned>(helpersRunning()));
      std::this_thread::yield();
    }
  });
  std::latch together(kReaders);
  std::vector<std::thread> readers;
  for (unsigned r = 0; r < kReaders; ++r) {
    readers.emplace_back([&] {
      TReadBudget budget(TReadBudget::kDefaultBytes, std::chrono::hours(1), &stop);
      TPropertySet out;
      together.arrive_and_wait();
      if (helpers.read(TPropertyLibraries::kMusic, file, {K.title}, out, budget) == TPropertyHelpers::Outcome::Unavailable) {
        ++leftHere;
      }
    });
  }
  // Each reader has its helper, or was told to read here.
  EXPECT_TRUE(test::pollUntil([&] { return leftHere + helpers.alive() >= kReaders; }));
  stop = true;
  for (std::thread& t : readers) t.join();
  sampling = false;
  sampler.join();
  EXPECT_LE(mostAlive.load(), TPropertyHelpers::kMaxAlive);
  EXPECT_LE(mostRunning.load(), TPropertyHelpers::kMaxAlive);
  EXPECT_GE(leftHere.load(), kReaders - TPropertyHelpers::kMaxAlive);
}

// pdfinfo's "Key: value" lines.
// Title, Author and Pages as qpdf reads them. pdfinfo scans a big file's every byte (holes
// too) in small reads: minutes for the 2.4 GB one on a busy machine, where qpdf takes its table.
std::map<std::string, std::string> qpdfInfoOf(const std::string& path) {
  const std::string info = test::runCommand(
      "qpdf --json=2 --json-key=qpdf " + test::shellQuoted(path) + " | " FOLIANT_SYSTEM_PYTHON
      " -c 'import json, sys\n"
      "objects = json.load(sys.stdin)[\"qpdf\"][1]\n"
      "info = objects[\"obj:\" + objects[\"trailer\"][\"value\"][\"/Info\"]][\"value\"]\n"
      "print(info[\"/Title\"].removeprefix(\"u:\"))\n"
      "print(info[\"/Author\"].removeprefix(\"u:\"))'");
  std::istringstream lines(info);
  std::map<std::string, std::string> fields;
  std::getline(lines, fields["Title"]);
  std::getline(lines, fields["Author"]);
  std::istringstream pages(test::runCommand("qpdf --show-npages " + test::shellQuoted(path)));
  std::getline(pages, fields["Pages"]);
  return fields;
}

// Large PDFs whose objects lie far from their start and end: the helper's PDF library reads
// the file where the objects are, not a copy of its head and tail, and no more than it needs.
TEST(PropertyHelpers, ABigPdfGivesItsPropertiesWhereverItsObjectsLie) {
  FOLIANT_REQUIRE_TOOLS("qpdf");
  test::TempDir dir;
  constexpr std::uint64_t kMiB = 1u << 20;
  const struct {
    const char* name;
    std::uint64_t size, bodyAt, infoAt;
  } cases[] = {
      {"info-in-the-middle.pdf", 300 * kMiB, 9, 150 * kMiB},
      {"all-in-the-last-kilobyte.pdf", 2'440'000'000, 2'440'000'000 - 1024, 2'440'000'000 - 1024},
      // The last kilobyte, where the library looks for the trailer, begins in a block of the
      // file's reader that lies wholly in a hole; the table itself sits just past the block.
      {"tail-begins-in-a-hole.pdf", 40 * kMiB + 700, 9, 9},
      {"tail-in-a-block-with-data.pdf", 40 * kMiB + 40'000, 9, 9},
      {"tail-and-info-past-holes.pdf", 40 * kMiB + 700, 9, 20 * kMiB + 100},
  };
  TPropertyHelpers helpers(TPropertyHelpers::locate());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path() + "/" + c.name;
    samples::writeSparsePdf(path, c.size, c.bodyAt, c.infoAt, 7, {{"Title", "Far Away"}, {"Author", "Ann Lee"}});
    std::map<std::string, std::string> expected = qpdfInfoOf(path);
    ASSERT_EQ(expected["Title"], "Far Away");
    ASSERT_EQ(expected["Pages"], "7");
    TPropertySet values;
    TReadBudget budget(TReadBudget::kDefaultBytes, std::chrono::hours(1));
    ASSERT_EQ(helpers.read(TPropertyLibraries::kDocuments, fileAt(path), {K.title, K.authors, K.pageCount}, values,
                           budget),
              TPropertyHelpers::Outcome::Read);
    EXPECT_EQ(values.value(K.title).displayText(), expected["Title"]);
    EXPECT_EQ(values.value(K.authors).displayText(), expected["Author"]);
    EXPECT_EQ(std::to_string(values.value(K.pageCount).integer()), expected["Pages"]);
    EXPECT_FALSE(budget.cutShort()) << "the read stays within the budget, so its values are cached";
  }
}

TEST(PropertyHelpers, AHelperThatHangsOrDiesCostsOnlyItsFileAndIsReplaced) {
  test::TempDir dir;
  const std::string path = dir.path() + "/song.mp3";
  samples::writeMp3(path, "Song", 20);
  const TPropertyFile file = fileAt(path);
  const struct {
    const char* name;
    const char* script;
  } cases[] = {
      // The socket is the helper's standard input.
      {"hangs", "printf R >&0; exec sleep 600"},  // a read blocked in the kernel, a parse that loops
      {"crashes", "printf R >&0; head -c 4 >/dev/null; kill -BUS $$"},  // a parser that dies on a file changed under it
      {"talks nonsense", "printf 'Rgarbage' >&0; exec sleep 600"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPropertyHelpers helpers(standIn(dir.path(), "helper", c.script));
    for (int round = 1; round <= 2; ++round) {
      TReadBudget budget(TReadBudget::kDefaultBytes, std::chrono::milliseconds(50));  // half a second to answer
      TPropertySet out;
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(helpers.read(TPropertyLibraries::kMusic, file, {K.title}, out, budget), TPropertyHelpers::Outcome::Lost);
      EXPECT_LT(std::chrono::steady_clock::now() - start, test::kEventGuard);
      EXPECT_TRUE(out.empty());
      EXPECT_TRUE(budget.cutShort()) << "a lost read must not be cached";
      EXPECT_EQ(helpers.started(), static_cast<std::uint64_t>(round));
    }
  }
}

// Gives each file of a batch its time when its turn comes, as the reader does, and counts
// the turns and ends.
class BatchTurns : public IBatchProgress {
public:
  BatchTurns(std::vector<TBatchFile>& files, std::chrono::milliseconds work)
      : m_files(files), m_work(work), began(files.size()), ended(files.size()) {}
  void begins(std::size_t index) override {
    if (began[index]++ == 0) {
      m_files[index].budget->restartClocks(TReadBudget::waitDeadlineFrom(TReadBudget::Clock::now(), m_work), m_work);
    }
    EXPECT_EQ(ended[index], 0);
  }
  void readsHere(std::size_t) override { ADD_FAILURE() << "the helpers read nothing in the program"; }
  void done(std::size_t index) override { ++ended[index]; }

private:
  std::vector<TBatchFile>& m_files;
  const std::chrono::milliseconds m_work;

public:
  std::vector<int> began, ended;
};

// A batch whose middle file hangs or kills its helper: that file alone is given up, by its
// own deadline; the files after it go to a fresh helper and keep their values.
TEST(PropertyHelpers, ABatchFileThatHangsOrKillsItsHelperCostsOnlyItsOwnValues) {
  test::TempDir dir;
  for (const char* bad : {"hang", "crash", "nonsense"}) {
    SCOPED_TRACE(bad);
    const std::vector<std::string> names = {"one.mp3", "two.mp3", std::string(bad) + ".mp3", "four.mp3", "five.mp3"};
    std::vector<TPropertyFile> files;
    for (const std::string& name : names) {
      test::writeBytes(dir.path() + "/" + name, 10);
      files.push_back(fileAt(dir.path() + "/" + name));
    }
    std::vector<TPropertySet> values(names.size());
    std::vector<TReadBudget> budgets(names.size());
    std::vector<TBatchFile> batch;
    for (std::size_t i = 0; i < names.size(); ++i) batch.push_back({&files[i], {K.title}, &values[i], &budgets[i]});
    // The program's own time: the helpers' starts fit in it on a busy machine too.
    BatchTurns turns(batch, TReadBudget::kDefaultTime);
    TPropertyHelpers helpers(FOLIANT_PROPERTY_HELPER_STAND_IN);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(helpers.readBatch(TPropertyLibraries::kMusic, batch, turns).empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, test::kEventGuard);
    for (std::size_t i = 0; i < names.size(); ++i) {
      SCOPED_TRACE(names[i]);
      EXPECT_EQ(turns.ended[i], 1);
      const bool lost = i == 2;
      EXPECT_EQ(values[i].value(K.title).displayText(), lost ? "" : names[i]);
      EXPECT_EQ(budgets[i].cutShort(), lost) << "a lost read must not be cached";
    }
    EXPECT_EQ(helpers.started(), 2u) << "the files after the lost one go to a fresh helper";
  }
}

TEST(PropertyHelpers, TheReadersStopEndsTheWaitAndAMissingHelperLeavesTheReadHere) {
  test::TempDir dir;
  const std::string path = dir.path() + "/song.mp3";
  samples::writeMp3(path, "Song", 20);
  const TPropertyFile file = fileAt(path);
  {
    TPropertyHelpers helpers(standIn(dir.path(), "helper", "exec sleep 600"));
    const std::atomic<bool> stop{true};
    TReadBudget budget(TReadBudget::kDefaultBytes, std::chrono::hours(1), &stop);
    TPropertySet out;
    EXPECT_EQ(helpers.read(TPropertyLibraries::kMusic, file, {K.title}, out, budget), TPropertyHelpers::Outcome::Lost);
  }
  for (const std::string& program : {std::string(), dir.path() + "/no-such-helper"}) {
    TPropertyHelpers helpers(program);
    TReadBudget budget;
    TPropertySet out;
    EXPECT_EQ(helpers.read(TPropertyLibraries::kMusic, file, {K.title}, out, budget),
              TPropertyHelpers::Outcome::Unavailable);
  }
}

// Refuses the first start for want of processes, as fork does at a process limit.
int refusedOnce(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
  static std::atomic<bool> refused{false};
  if (!refused.exchange(true)) return EAGAIN;
  return ::posix_spawn(pid, path, actions, attributes, argv, envp);
}

TEST(PropertyHelpers, AHelperThatCannotStartLeavesTheFilesToTheProgramAndIsSaidOnce) {
  test::TempDir dir;
  constexpr int kFiles = 12;
  constexpr int kThreads = 3;  // reading threads, each starting its own helper at first
  std::vector<TPropertyFile> files;
  for (int i = 0; i < kFiles; ++i) {
    const std::string path = dir.path() + "/song" + std::to_string(i) + ".mp3";
    samples::writeMp3(path, "Song " + std::to_string(i), 20);
    files.push_back(fileAt(path));
  }
  const TMusicPropertyProvider music;
  const std::string helper = TPropertyHelpers::locate();
  ASSERT_FALSE(helper.empty()) << "run through ctest (FOLIANT_PROPERTY_HELPER)";
  const struct {
    const char* name;
    std::string program;
    TPropertyHelpers::Spawn spawn;
    const char* said;  // in the one notice
    bool unavailable;  // at the end
  } cases[] = {
      {"exits at its start, as when a library is missing", standIn(dir.path(), "exits", "exit 127"), ::posix_spawn,
       "ended at its start", true},
      {"never says it is ready", standIn(dir.path(), "silent", "exec sleep 600"), ::posix_spawn,
       "did not say it was ready", true},
      {"refused once for want of processes", helper, refusedOnce, "could not be started for now", false},
      {"not installed", dir.path() + "/no-such-helper", ::posix_spawn, "cannot be started", true},
      {"not found", "", ::posix_spawn, "is missing", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TDeviceHealth health;
    TPropertyNotices notices;
    TPropertyHelpers helpers(c.program, health, notices, c.spawn);
    std::atomic<int> read{0}, withTitle{0}, next{0};
    // As the reader's threads do: a file the helpers cannot take is read in the program.
    const auto readFiles = [&] {
      for (int i; (i = next++) < kFiles;) {
        TReadBudget budget;
        TPropertySet out;
        const auto outcome = helpers.read(TPropertyLibraries::kMusic, files[i], {K.title}, out, budget);
        if (outcome == TPropertyHelpers::Outcome::Unavailable) music.read(files[i], {K.title}, out, budget);
        if (outcome == TPropertyHelpers::Outcome::Read) ++read;
        if (out.find(K.title) != nullptr) ++withTitle;
      }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(readFiles);
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(withTitle, kFiles) << "every file's values, in a helper or in the program";
    const std::vector<std::string> said = notices.said();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(c.said), std::string::npos) << said[0];
    EXPECT_EQ(helpers.unavailable(), c.unavailable);
    EXPECT_LE(helpers.started(), TPropertyHelpers::kFailedStartsAllowed + kThreads - 1) << "not one process per file";
    if (!c.unavailable) {
      // The refusal passes: after its pause a helper starts and reads again.
      EXPECT_TRUE(test::pollUntil([&] {
        TReadBudget budget;
        TPropertySet out;
        return helpers.read(TPropertyLibraries::kMusic, files[0], {K.title}, out, budget) ==
               TPropertyHelpers::Outcome::Read;
      }, std::chrono::milliseconds(50)));
      EXPECT_EQ(notices.said().size(), 1u);
    }
  }
}

// Reads as a slow disk does: the value comes after `takes`, if the budget lasts that long
// (looked at as a library's reads look at it).
bool readSlowly(TReadBudget& budget, std::chrono::milliseconds takes) {
  const auto until = std::chrono::steady_clock::now() + takes;
  while (!budget.exhausted()) {
    if (std::chrono::steady_clock::now() >= until) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the disk's pace
  }
  return false;
}

// The files go to helpers, as the library providers' do; those left to the program are read
// here slowly, each taking `takes`.
class SlowHereProvider final : public IPropertyProvider {
public:
  SlowHereProvider(std::string helper, std::chrono::milliseconds takes)
      : m_helpers(std::move(helper), m_health, m_notices), m_takes(takes) {}
  std::string_view name() const override { return "slow here"; }
  bool provides(const TPropertyKey& key) const override { return key == K.title; }
  bool accepts(const TPropertyFile&) const override { return true; }
  bool readsInBatches() const override { return true; }
  void read(const TPropertyFile& file, const std::vector<TPropertyKey>& wanted, TPropertySet& out,
            TReadBudget& budget) const override {
    if (m_helpers.read(TPropertyLibraries::kMusic, file, wanted, out, budget) == TPropertyHelpers::Outcome::Unavailable) {
      readHere(file, out, budget);
    }
  }
  void readBatch(std::span<TBatchFile> files, IBatchProgress& progress) const override {
    for (const std::size_t i : m_helpers.readBatch(TPropertyLibraries::kMusic, files, progress)) {
      progress.readsHere(i);
      readHere(*files[i].file, *files[i].out, *files[i].budget);
      progress.done(i);
    }
  }

private:
  void readHere(const TPropertyFile& file, TPropertySet& out, TReadBudget& budget) const {
    if (readSlowly(budget, m_takes)) out.set(K.title, TPropertyValue::text(file.name));
  }
  TDeviceHealth m_health;
  TPropertyNotices m_notices;
  mutable TPropertyHelpers m_helpers;
  const std::chrono::milliseconds m_takes;
};

// A helper that never says it is ready: the file waits for it two thirds of its time, then
// the read in the program has the whole of it, alone or in a batch through the reader (which
// gives the file up by that time too). The read here takes half: more than the wait leaves.
TEST(PropertyHelpers, AFileLeftToTheProgramAfterItsHelperNeverSaidItWasReadyHasItsWholeTime) {
  test::TempDir dir;
  const std::string helper = standIn(dir.path(), "silent", "exec sleep 600");
  constexpr std::chrono::milliseconds kWork{100};  // a wall-clock time of a second
  constexpr std::chrono::milliseconds kTakes = TReadBudget::kWaitFactor * kWork / 2;
  std::vector<TPropertyReader::Request> requests;
  for (const char* name : {"first.mp3", "second.mp3"}) {
    const std::string path = dir.path() + "/" + name;
    test::writeBytes(path, 10);
    requests.push_back({static_cast<std::uint32_t>(requests.size()), path});
  }
  {
    SCOPED_TRACE("alone");
    const SlowHereProvider provider(helper, kTakes);
    TReadBudget budget(TReadBudget::kDefaultBytes, kWork);
    TPropertySet out;
    provider.read(fileAt(requests[0].path), {K.title}, out, budget);
    EXPECT_EQ(out.value(K.title).displayText(), "first.mp3");
  }
  {
    SCOPED_TRACE("in a batch, through the reader");
    TPropertyReader::Config config{1, nullptr};
    config.budgetTime = kWork;
    TPropertyReader reader({std::make_shared<SlowHereProvider>(helper, kTakes)}, nullptr, config);
    reader.restart({K.title});
    reader.submit(requests);
    std::vector<TPropertyReader::Result> results;
    ASSERT_TRUE(test::pollUntil([&] {
      for (auto& r : reader.takeResults()) results.push_back(std::move(r));
      return results.size() >= requests.size();
    }));
    for (const auto& r : results) {
      EXPECT_EQ(r.values.value(K.title).displayText(), r.entry == 0 ? "first.mp3" : "second.mp3") << r.entry;
    }
  }
}

} // namespace
} // namespace foliant
