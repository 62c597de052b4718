// Settings files of awkward shapes, loaded and saved as the program does at start and exit:
// deeply nested ones (the indented save grew with the square of the depth) and one near the
// size bound (indentation took its save over the bound the next start reads). "before" is
// the former way: the whole document parsed and written back indented; "after" is
// TAppXMLFileStorage's load and save. Each run is a child process with a time budget;
// runs of the two alternate. One line per case and way:
//   case  way  load-s(best median)  save-s(best median)  saved-bytes  peak-MB  outcome
// Usage: bench_settings_shapes [RUNS=3] [BUDGET_SECONDS=60]

#include "bench/support/BenchTiming.h"
#include "prefs/TAppXMLFileStorage.h"

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using foliant::bench::Clock;
using foliant::bench::median;
using foliant::bench::secondsSince;

namespace {

std::string nested(int depth) {
  std::string text = "<Configuration>";
  for (int level = 1; level < depth; ++level)
    text += "<a>";
  for (int level = 1; level < depth; ++level)
    text += "</a>";
  return text + "</Configuration>\n";
}

// About `bytes` of short keys in a check list's section, as a settings file that grew:
// indented, each line takes a third more.
std::string large(std::size_t bytes) {
  std::string text = "<Configuration><Form1><clbItems>";
  for (int key = 0; text.size() < bytes; ++key)
    text += "<Item" + std::to_string(key) + ">1</Item" + std::to_string(key) + ">";
  return text + "</clbItems></Form1></Configuration>\n";
}

struct Measured {
  double load = -1;
  double save = -1;
  double savedBytes = -1;
  bool nextStartRefuses = false;  // the saved file does not load at the next start
};

// The former way: parse, then write back indented.
Measured before(const fs::path& file) {
  Measured m;
  const auto start = Clock::now();
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  pugi::xml_document xml;
  xml.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_auto);
  m.load = secondsSince(start);
  const auto saving = Clock::now();
  std::ostringstream out;
  xml.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  std::ofstream(file.string() + ".saved", std::ios::binary) << out.str();
  m.save = secondsSince(saving);
  m.savedBytes = static_cast<double>(out.str().size());
  // What the next start makes of it: over the bound it is refused.
  m.nextStartRefuses = foliant::TAppXMLFileStorage(file.string() + ".saved").loadWarning().has_value();
  return m;
}

Measured after(const fs::path& file) {
  Measured m;
  const auto start = Clock::now();
  foliant::TAppXMLFileStorage storage(file);
  m.load = secondsSince(start);
  const auto saving = Clock::now();
  storage.save();
  m.save = secondsSince(saving);
  m.savedBytes = static_cast<double>(fs::file_size(file));
  m.nextStartRefuses = foliant::TAppXMLFileStorage(file).loadWarning().has_value();
  return m;
}

struct Run {
  Measured measured;
  double peakMb = 0;
  bool finished = false;
};

// Runs `way` on a fresh copy of `source` in a child process.
Run runChild(const std::function<Measured(const fs::path&)>& way, const fs::path& source, const fs::path& work,
             double budget) {
  fs::remove_all(work);
  fs::create_directories(work);
  const fs::path file = work / "FoliantPro.xml";
  fs::copy_file(source, file);
  int channel[2];
  if (::pipe(channel) != 0)
    return {};
  const auto start = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    Measured m;
    try {
      m = way(file);
    } catch (...) {
    }
    (void)!::write(channel[1], &m, sizeof m);
    ::_exit(0);
  }
  ::close(channel[1]);
  int status = 0;
  rusage usage{};
  bool killed = false;
  while (::wait4(child, &status, WNOHANG, &usage) == 0) {
    if (secondsSince(start) > budget && !killed) {
      ::kill(child, SIGKILL);
      killed = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  Run run;
  run.finished = !killed && ::read(channel[0], &run.measured, sizeof run.measured) == sizeof run.measured;
  ::close(channel[0]);
  run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return run;
}

void report(const std::string& name, const char* way, const std::vector<Run>& runs) {
  std::vector<double> loads, saves;
  double bytes = -1, peak = 0;
  bool finished = true, refused = false;
  for (const Run& run : runs) {
    finished = finished && run.finished;
    if (!run.finished)
      continue;
    loads.push_back(run.measured.load);
    saves.push_back(run.measured.save);
    bytes = run.measured.savedBytes;
    refused = refused || run.measured.nextStartRefuses;
    peak = std::max(peak, run.peakMb);
  }
  const auto best = [](const std::vector<double>& v) { return v.empty() ? -1.0 : *std::min_element(v.begin(), v.end()); };
  std::printf("%-12s %-6s load %7.4f %7.4f  save %7.4f %7.4f  saved %10.0f B  peak %7.1f MB  %s%s\n", name.c_str(),
              way, best(loads), median(loads), best(saves), median(saves), bytes, peak,
              finished ? "ok" : "killed-after-budget", refused ? ", next start refuses it" : "");
  std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
  const double budget = argc > 2 ? std::atof(argv[2]) : 60.0;
  char pattern[] = "/tmp/settings-shapes-bench-XXXXXX";
  const fs::path root = ::mkdtemp(pattern);
  const struct {
    std::string name;
    std::string text;
  } cases[] = {
      {"deep-10000", nested(10'000)},
      {"deep-20000", nested(20'000)},
      {"deep-100000", nested(100'000)},
      {"large-15MB", large(15'000'000)},
  };
  for (const auto& c : cases) {
    const fs::path source = root / (c.name + ".xml");
    std::ofstream(source, std::ios::binary) << c.text;
    std::printf("%s: %zu bytes\n", c.name.c_str(), c.text.size());
    std::vector<Run> beforeRuns, afterRuns;
    for (int i = 0; i < runs; ++i) {
      // A way that ran out of its budget once is not run again.
      if (beforeRuns.empty() || beforeRuns.back().finished)
        beforeRuns.push_back(runChild(before, source, root / "work", budget));
      afterRuns.push_back(runChild(after, source, root / "work", budget));
    }
    report(c.name, "before", beforeRuns);
    report(c.name, "after", afterRuns);
  }
  fs::remove_all(root);
  return 0;
}
