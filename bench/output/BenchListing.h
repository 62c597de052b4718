#pragma once
// What the output benchmarks share: timing, a make_tree.py tree made
// once, and the window's recursive listing of it with the real listing controller.

#include "app/listing/TListingController.h"
#include "bench/support/BenchTiming.h"
#include "bench/support/ProcessMemory.h"
#include "tests/app/listing/FakeListingWindow.h"

#include <QCoreApplication>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace foliant::bench {

inline void makeTree(const std::string& tree, int files) {
  struct stat st {};
  if (stat(tree.c_str(), &st) == 0)
    return;
  std::printf("making %d files under %s ...\n", files, tree.c_str());
  const std::string command = "/usr/bin/python3 " FOLIANT_SOURCE_DIR "/tools/make_tree.py '" + tree + "' " +
                              std::to_string(files) + " >/dev/null";
  if (std::system(command.c_str()) != 0)
    std::exit(1);
}

// The window's listing of `tree` with "Subfolders" ticked, finished and sorted.
struct TreeListing {
  explicit TreeListing(const std::string& tree) {
    window.folder = {TFolderLocation::Kind::FileSystem, tree};
    window.controls.subfolders = true;
    controller = std::make_unique<TListingController>(window);
    controller->setListingEnabled(true);
    bool finished = false;
    QObject::connect(controller.get(), &TListingController::listingFinished, [&] { finished = true; });
    const auto start = Clock::now();
    controller->SHTChange();
    while (!finished || controller->fileList().sorting())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::printf("listing: %d items in %.3f s (sorted by name)\n", controller->fileList().rowCount(),
                seconds(Clock::now() - start));
  }
  [[nodiscard]] const TFileListModel& list() const { return controller->fileList(); }

  test::FakeListingWindow window;
  std::unique_ptr<TListingController> controller;
};

} // namespace foliant::bench
