// What a save costs: printing a large PDF into a file (Qt writes it into the save's temporary
// file; nothing of it is held in memory), and small saves into a folder of many files (each
// save looks through the folder for temporary files that dead saves left). Each case runs in
// a child process, so its peak resident memory is its own; one line per case:
//   case  seconds  peak-MB  outcome(ok | error)
// The format of bench_outside_files, so that compare_outside_files.py interleaves two builds.
// Usage: bench_saves [IGNORED] [FOLDER_ENTRIES=100000] [PDF_PAGES=40]

#include "platform/os/AtomicFile.h"
#include "platform/print/QtPrinter.h"

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fcntl.h>
#include <functional>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void runCase(const std::string& name, const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    try {
      work();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::printf("%s %.4f %.1f %s\n", name.c_str(), seconds, static_cast<double>(usage.ru_maxrss) / 1024.0,
              ok ? "ok" : "error");
  std::fflush(stdout);
}

// `pages` pages, each a bitmap of noise that no compression shrinks: about 2.4 MB of PDF a page.
void printNoisePdf(const fs::path& file, int pages) {
  int argc = 1;
  char name[] = "bench_saves";
  char* argv[] = {name, nullptr};
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  auto printer = foliant::QtPrinter::toPdfFile(file, 150);
  const foliant::PrinterCaps caps = printer->caps();
  foliant::Bitmap noise(1500, 1500);
  std::mt19937 random(7);
  printer->beginDoc();
  for (int page = 0; page < pages; ++page) {
    if (page > 0)
      printer->newPage();
    for (std::uint32_t& pixel : noise.pixels)
      pixel = 0xFF000000u | (random() & 0xFFFFFFu);
    printer->canvas().stretchBitmap(foliant::Rect{0, 0, caps.pageWidthPx, caps.pageHeightPx}, noise);
  }
  printer->endDoc();
  std::fprintf(stderr, "%s: %.1f MB\n", file.c_str(), static_cast<double>(fs::file_size(file)) / (1 << 20));
}

void makeCrowdedFolder(const fs::path& folder, int entries) {
  fs::create_directories(folder);
  for (int i = 0; i < entries; ++i) {
    const int fd = ::open((folder / ("file" + std::to_string(i))).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0)
      ::close(fd);
  }
}

} // namespace

int main(int argc, char** argv) {
  const int entries = argc > 2 ? std::atoi(argv[2]) : 100000;
  const int pages = argc > 3 ? std::atoi(argv[3]) : 40;
  char pattern[] = "/tmp/foliant-bench-saves-XXXXXX";
  if (::mkdtemp(pattern) == nullptr)
    return 1;
  const fs::path root = pattern;
  makeCrowdedFolder(root / "crowded", entries);

  runCase("print-pdf-" + std::to_string(pages) + "-pages", [&] { printNoisePdf(root / "noise.pdf", pages); });
  runCase("20-saves-among-" + std::to_string(entries), [&] {
    for (int i = 0; i < 20; ++i)
      foliant::writeFileAtomically(root / "crowded" / "list.csv", "a small list\n");
  });
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return 0;
}
