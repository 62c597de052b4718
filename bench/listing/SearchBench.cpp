// The file search alone on one warm folder or tree: the search's threads reading, looking up
// and delivering every entry, the batches appended to a listing result as the window does,
// against find(1) printing each entry's path, size and time. Each run is a fresh process
// (this program with --once, or another build of it named by --before), the runs of the two
// builds and of find interleaved, so that a busy machine weighs on all of them alike; prints
// the best and the median of each, on the clock and in processor time.
//
// usage: bench_search FOLDER [RUNS [--before OTHER_BENCH_SEARCH]]
//        bench_search --make-flat FOLDER COUNT   (one folder of COUNT small files)
//        bench_search --once FOLDER              (one run: "wall cpu entries")

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "app/core/ProcessSettings.h"
#include "bench/support/BenchTiming.h"
#include "bench/support/BenchTree.h"
#include "platform/fs/ISearchConsumer.h"
#include "platform/fs/TFileSearch.h"
#include "platform/fs/TListingResult.h"

namespace {

using namespace foliant;

// Appends each batch as it comes, on the delivery thread, as the window's model does on its own.
class AppendingConsumer : public ISearchConsumer {
public:
  void searchBatch(std::uint64_t, TSearchBatch batch) override { m_result.append(batch); }
  void searchEnded(std::uint64_t, const TSearchSummary&) override {
    std::lock_guard lock(m_mutex);
    m_ended = true;
    m_cv.notify_all();
  }
  std::uint32_t waitForEnd() {
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [&] { return m_ended; });
    return m_result.size();
  }

private:
  TListingResult m_result;
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_ended = false;
};

int runOnce(const std::string& folder) {
  const bench::Clock::time_point start = bench::Clock::now();
  const double cpuStart = bench::processCpuSeconds();
  AppendingConsumer consumer;
  std::uint32_t entries = 0;
  {
    TFileSearch search(consumer);
    TSearchOptions options;
    options.folder = folder;
    options.recursive = true;
    options.includeHidden = true;
    search.start(options);
    entries = consumer.waitForEnd();
  }
  std::printf("%.4f %.4f %u\n", bench::secondsSince(start), bench::processCpuSeconds() - cpuStart, entries);
  return 0;
}

bool makeFlatFolder(const std::string& folder, long count) {
  ::mkdir(folder.c_str(), 0755);
  for (long i = 0; i < count; ++i) {
    const std::string path = folder + "/file-" + std::to_string(i) + (i % 3 ? ".txt" : ".dat");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::string bytes(static_cast<std::size_t>(i % 97), 'x');
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    if (!written) return false;
  }
  return true;
}

// Processor time of the child processes waited for (find and its shell).
double childrenCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  const auto toSeconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
}

} // namespace

int main(int argc, char** argv) {
  foliant::ApplyProcessSettings();  // as the program's main
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "--once") return runOnce(args[1]);
  if (args.size() == 3 && args[0] == "--make-flat") return makeFlatFolder(args[1], std::stol(args[2])) ? 0 : 1;
  if (args.empty()) {
    std::fprintf(stderr, "usage: bench_search FOLDER [RUNS [--before OTHER_BENCH_SEARCH]]\n");
    return 2;
  }
  const std::string folder = args[0];
  const int runs = args.size() > 1 ? std::stoi(args[1]) : 5;
  const std::string before = args.size() > 3 && args[2] == "--before" ? args[3] : "";
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  const auto once = [&](const std::string& binary) {
    return bench::peerTimes("'" + binary + "' --once '" + folder + "'");
  };
  const auto findTimes = [&] {
    const double cpuBefore = childrenCpuSeconds();
    const double wall = bench::timeFind(folder);
    return bench::RunTimes{wall, childrenCpuSeconds() - cpuBefore};
  };
  findTimes();  // warms the cache
  once(self);
  bench::TimedSeries ours{"this", {}, {}}, theirs{"before", {}, {}}, find{"find", {}, {}};
  for (int i = 0; i < runs; ++i) {
    ours.add(once(self));
    if (!before.empty()) theirs.add(once(before));
    find.add(findTimes());
  }
  std::printf("search of %s, %d interleaved runs each:\n", folder.c_str(), runs);
  ours.print();
  theirs.print();
  find.print();
  if (!find.wall.empty() && !ours.wall.empty())
    std::printf("  this / find (medians): %.2f\n", bench::median(ours.wall) / bench::median(find.wall));
  if (!theirs.wall.empty())
    std::printf("  this / before (medians): %.2f on the clock, %.2f in processor time\n",
                bench::median(ours.wall) / bench::median(theirs.wall), bench::median(ours.cpu) / bench::median(theirs.cpu));
  return 0;
}
