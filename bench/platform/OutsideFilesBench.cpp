// Opening files the program did not write, crafted and sound: the settings file as a FIFO, a
// folder, a link to /dev/zero, a cut-off file beside its backup, and Trash entries whose
// info file is a FIFO or a link to /dev/zero. Each open runs in a child process with a time
// budget and a 2 GiB address-space limit, so a reader that blocks or eats memory shows as
// such instead of stopping the benchmark; the child's clock time and peak resident memory
// are printed, one line per case:
//   case  seconds  peak-MB  outcome(ok | error | killed-after-budget)
// Usage: bench_outside_files [BUDGET_SECONDS=10]

#include "platform/fs/TTrashFolder.h"
#include "prefs/TAppXMLFileStorage.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

void writeText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

const std::string kSettings =
    "<Configuration><Form1><HeaderStr>Mine</HeaderStr><FontName>Arial</FontName></Form1></Configuration>\n";

// A trash folder with one sound entry and, unless `crafted` is empty, one whose info file
// `crafted` makes.
fs::path makeTrash(const fs::path& root, const std::function<void(const fs::path&)>& crafted) {
  const fs::path trash = root / ".Trash-1000";
  writeText(trash / "files/a.txt", "x\n");
  writeText(trash / "info/a.txt.trashinfo", "[Trash Info]\nPath=a.txt\nDeletionDate=2024-01-02T03:04:05\n");
  if (crafted) {
    writeText(trash / "files/b.txt", "y\n");
    crafted(trash / "info/b.txt.trashinfo");
  }
  return trash;
}

struct Case {
  std::string name;
  std::function<void()> open; // runs in the child
};

void runCase(const Case& c, double budgetSeconds) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit limit{2ul << 30, 2ul << 30};
    ::setrlimit(RLIMIT_AS, &limit);
    try {
      c.open();
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(0);
  }
  int status = 0;
  rusage usage{};
  bool killed = false;
  const auto deadline = start + std::chrono::duration<double>(budgetSeconds);
  while (::wait4(child, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > deadline && !killed) {
      ::kill(child, SIGKILL);
      killed = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const char* outcome = killed ? "killed-after-budget"
                        : WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "ok"
                                                                         : "error";
  std::printf("%-24s %8.4f %8.1f %s\n", c.name.c_str(), seconds, static_cast<double>(usage.ru_maxrss) / 1024.0,
              outcome);
  std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
  const double budget = argc > 1 ? std::atof(argv[1]) : 10.0;
  char pattern[] = "/tmp/outside-files-bench-XXXXXX";
  const fs::path root = ::mkdtemp(pattern);

  const auto settingsCase = [&](const std::string& name, const std::function<void(const fs::path&)>& make) {
    const fs::path file = root / name / "FoliantPro.xml";
    fs::create_directories(file.parent_path());
    make(file);
    return Case{"settings-" + name, [file] { foliant::TAppXMLFileStorage storage(file); }};
  };
  const auto trashCase = [&](const std::string& name, const std::function<void(const fs::path&)>& make) {
    const fs::path trash = makeTrash(root / ("trash-" + name), make);
    return Case{"trash-" + name, [trash] { (void)foliant::TTrashFolder::items({trash.string()}); }};
  };
  const std::vector<Case> cases = {
      settingsCase("sound", [](const fs::path& p) { writeText(p, kSettings); }),
      settingsCase("fifo", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }),
      settingsCase("folder", [](const fs::path& p) { fs::create_directory(p); }),
      settingsCase("zero-link", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }),
      settingsCase("cut-off+backup", [](const fs::path& p) {
        writeText(p, kSettings.substr(0, kSettings.size() / 2));
        writeText(p.string() + ".bak", kSettings);
      }),
      trashCase("sound", {}),
      trashCase("fifo", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }),
      trashCase("zero-link", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }),
  };
  for (const Case& c : cases)
    runCase(c, budget);
  fs::remove_all(root);
  return 0;
}
