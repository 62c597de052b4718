// Prints one page into the PDF file FILE through the program's print window, run by the
// tests inside the mount namespace of tests/tools/hostile-fs. Once a thread waits on the
// share in the call of KIND (a folder kind of hang-*), it presses Cancel; then it lets the
// share answer again (SIGUSR2 to hostile_fs) and waits until the call left behind has
// returned and the job's temporary file is gone. Prints "ended: 1|0" and "returned-ms: MS"
// (from the Cancel to run()'s return). Exits 3 when run() did not return.
//
//   print_cancel_probe FILE KIND
#include "app/printing/TPrintJobDialog.h"
#include "platform/print/QtPrinter.h"
#include "tests/support/EventGuard.h"
#include "tests/support/HostileFs.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Whether the writer's temporary file is in `folder`.
bool holdsATemporary(const std::filesystem::path& folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.path().filename().string().starts_with(".FoliantPro-"))
      return true;
  return false;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3)
    return 2;
  const std::filesystem::path file = argv[1];
  const std::string kindName = argv[2];
  const foliant::test::HungCallKind* kind = nullptr;
  for (const auto& each : foliant::test::kHungCalls)
    if (kindName == each.folder)
      kind = &each;
  QApplication app(argc, argv);
  auto printer = foliant::QtPrinter::toPdfFile(file, 72);
  foliant::TPrintJobDialog job;
  Clock::time_point cancelled{};
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (kind == nullptr || !foliant::test::waitsInCall(::getpid(), *kind))
      return;
    watch.stop();
    cancelled = Clock::now();
    job.cancel();
    // run() must return within a second; past the guard the probe ends with the job still stuck.
    std::thread([] {
      std::this_thread::sleep_for(foliant::test::kEventGuard);
      std::puts("ended: stuck");
      std::fflush(stdout);
      std::_Exit(3);
    }).detach();
  });
  watch.start();
  const bool ended = job.run(*printer, 1, [](foliant::Printer& paper) {
    try {
      paper.beginDoc();
      paper.endDoc();
    } catch (...) {
      paper.abort();
      throw;
    }
  });
  const auto returned = Clock::now();
  std::printf("ended: %d\n", ended ? 1 : 0);
  if (kind != nullptr)
    std::printf("returned-ms: %lld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(returned - cancelled).count()));
  std::fflush(stdout);
  // The share answers again: what the job left behind goes once its call returns.
  ::kill(::getppid(), SIGUSR2);
  if (kind != nullptr)
    (void)foliant::test::pollUntil(
        [&] { return !foliant::test::waitsInCall(::getpid(), *kind) && !holdsATemporary(file.parent_path()); },
        std::chrono::milliseconds(10));
  return 0;
}
