// Twelve saves into FOLDER (a hang-write folder of tests/tools/hostile-fs), each given up by
// its stop once its write hangs, as a user's Cancel does; then a save into HEALTHY (another
// disk), then, the share answering again (SIGUSR2 to hostile_fs), one more into FOLDER. Run
// by the tests inside the file system's mount namespace. Prints "LABEL: VALUE" lines: the
// threads, descriptors and resident kilobytes before and after the twelve, how many were
// stopped and refused, what a refusal said, and how the last two saves ended.
//
//   hung_save_probe FOLDER HEALTHY
#include "platform/os/AtomicFile.h"
#include "tests/support/EventGuard.h"
#include "tests/support/HostileFs.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

long entriesIn(const char* folder) {
  std::error_code error;
  const fs::directory_iterator entries(folder, error);
  return error ? -1 : static_cast<long>(std::distance(begin(entries), end(entries)));
}

long residentKb() {
  long pages = 0;
  long resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
      resident = 0;
    std::fclose(statm);
  }
  return resident * ::sysconf(_SC_PAGESIZE) / 1024;
}

void printFigures(const char* when) {
  std::printf("threads %s: %ld\nfds %s: %ld\nresident-kb %s: %ld\n", when, entriesIn("/proc/self/task"), when,
              entriesIn("/proc/self/fd"), when, residentKb());
}

// A list of a few megabytes, its size off the hand-over block's.
const std::string kList(3 * (std::size_t{1} << 20) + 17, 'x');

enum class Stop { WhenTheWriteHangs, Never };

// One save of kList into `file` under a stop that comes, if asked for, once a new thread
// waits in the hung write: "saved", "stopped" or "refused: WHY".
std::string save(const fs::path& file, Stop when) {
  const foliant::test::HungCallKind& write = foliant::test::kHungCalls[0];
  const int waitingBefore = foliant::test::threadsWaitingInCall(::getpid(), write);
  std::atomic<bool> stop{false};
  std::atomic<bool> ended{false};
  std::string outcome;
  std::thread saver([&] {
    const foliant::ScopedFileCallStop stopped(stop);
    try {
      foliant::AtomicFileWriter writer(file);
      writer.write(kList);
      writer.commit();
      outcome = "saved";
    } catch (const foliant::FileCallsStopped&) {
      outcome = "stopped";
    } catch (const foliant::FileWriteError& error) {
      outcome = std::string("refused: ") + error.what();
    }
    ended = true;
  });
  (void)foliant::test::pollUntil([&] {
    return ended || (when == Stop::WhenTheWriteHangs &&
                     foliant::test::threadsWaitingInCall(::getpid(), write) > waitingBefore);
  });
  stop = true;
  saver.join();
  return outcome;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3)
    return 2;
  const fs::path folder = argv[1];
  const long threadsAtStart = entriesIn("/proc/self/task");
  printFigures("before");
  int stopped = 0;
  int refused = 0;
  for (int each = 0; each < 12; ++each) {
    const std::string outcome = save(folder / ("list-" + std::to_string(each) + ".csv"), Stop::WhenTheWriteHangs);
    if (outcome == "stopped") {
      ++stopped;
    } else if (outcome.starts_with("refused")) {
      if (refused++ == 0)
        std::printf("refusal: %s\n", outcome.c_str());
    } else {
      std::printf("unexpected: %s\n", outcome.c_str());
    }
  }
  std::printf("stopped: %d\nrefused: %d\n", stopped, refused);
  printFigures("after");
  std::printf("healthy: %s\n", save(fs::path(argv[2]) / "list.csv", Stop::Never).c_str());
  std::fflush(stdout);

  // The share answers: the hung writes return, their saves' clean-up runs and their threads end.
  const long threadsBefore = entriesIn("/proc/self/task");
  ::kill(::getppid(), SIGUSR2);
  (void)foliant::test::pollUntil([&] { return entriesIn("/proc/self/task") <= threadsBefore - stopped; });
  std::printf("answering: %s\n", save(folder / "list.csv", Stop::Never).c_str());
  // A save's call thread is detached: it ends just after handing its last outcome over.
  (void)foliant::test::pollUntil([&] { return entriesIn("/proc/self/task") <= threadsAtStart; });
  printFigures("answered");
  return 0;
}
