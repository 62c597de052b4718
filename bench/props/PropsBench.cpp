// Property benchmark: the window's listing (TListingController over a window without a
// display) of a tree of real tagged files, recursively, with ten property columns ticked
// (music and video, pictures, documents, general), read by the property feed. Reports the longest stall of a
// 5 ms timer on the user-interface thread, the time to list and to fill every cell, and
// files per second for each provider.
//
// usage: bench_props [TREE]   (default /tmp/foliant-props-tree, made by props_tree_gen)

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/columns/TColumnChoice.h"
#include "app/columns/TFileListColumnSet.h"
#include "app/columns/TListingColumnHost.h"
#include "app/columns/TPropertyColumnFeed.h"
#include "app/listing/TListingController.h"
#include "bench/support/StallMeter.h"
#include "tests/app/listing/FakeListingWindow.h"

namespace {

using namespace foliant;

// Ticks as restored from the settings file, before the window's first column rebuild.
void tick(IColumnCheckList& list, const char* name) { list.setChecked(list.indexOf(QString::fromUtf8(name)), true); }

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::string tree = argc > 1 ? argv[1] : "/tmp/foliant-props-tree";

  test::FakeListingWindow window;
  window.folder = {TFolderLocation::Kind::FileSystem, tree};
  window.controls.subfolders = true;
  TListingController listing(window);
  window.controller = &listing;
  TListingColumnHost host(window, listing);
  TFileListColumnSet columns(listing.fileList());
  TColumnChoice choice(host, columns);
  TPropertyColumnFeed feed(listing.fileList());

  // Ten property columns: music, pictures and documents.
  for (const char* n : {"Artist", "Album Title", "Year", "Length", "Bit Rate"}) tick(choice.clbAudio(), n);
  for (const char* n : {"Camera Model", "Dimensions", "Date Taken"}) tick(choice.clbImages(), n);
  tick(choice.clbDocuments(), "Title");
  tick(choice.clbGeneral(), "Perceived Type");
  listing.setListingEnabled(true);
  choice.SFLCreateColumns(nullptr);

  bench::StallMeter stalls;
  stalls.start();
  QElapsedTimer clock;
  clock.start();
  qint64 listedMs = -1;
  QObject::connect(&listing, &TListingController::listingFinished, [&] { listedMs = clock.elapsed(); });
  listing.RefreshFileList();
  test::waitUntil([&] { return listedMs >= 0 && !feed.busy(); }, 30 * 60 * 1000);
  app.processEvents();
  const qint64 allMs = clock.elapsed();

  const int rows = listing.fileList().rowCount();
  std::printf("tree %s: %d entries, %zu property columns\n", tree.c_str(), rows,
              listing.fileList().propertyColumns().size());
  std::printf("listed in %.2f s; every cell read after %.2f s (%.0f files/s overall)\n", listedMs / 1000.0,
              allMs / 1000.0, rows / (allMs / 1000.0));
  std::printf("longest user-interface stall: %.1f ms, %.2f s after the start\n", stalls.longestMs(),
              stalls.longestAtSeconds());
  std::printf("longest step of the property feed on that thread: %.1f ms\n", feed.longestStepMs());
  for (const auto& s : feed.reader().stats()) {
    if (s.files == 0) continue;
    std::printf("  %-12s %8llu files, %8.0f files/s per worker, busy %.2f s summed\n", s.name.c_str(),
                static_cast<unsigned long long>(s.files), s.files / (static_cast<double>(s.busyNs) / 1e9),
                static_cast<double>(s.busyNs) / 1e9);
  }
  return 0;
}
