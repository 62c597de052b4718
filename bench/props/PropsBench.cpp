// Property benchmark: the window's listing (TListingController over a window without a
// display) of a tree of real tagged files, recursively, with ten property columns ticked
// (music and video, pictures, documents, general), read by the property feed. Reports the longest stall of a
// 5 ms timer on the user-interface thread, the time to list and to fill every cell, and
// files per second for each provider.
//
// With --documents, every Documents column is ticked instead (a folder of office documents,
// crafted ones among them): the Title of each file whose name starts with "sound" is printed
// too. The peak memory of the process, and of the helper processes it reads properties in, end
// the report.
//
// usage: bench_props [TREE] [--documents]   (default /tmp/foliant-props-tree, made by
//        props_tree_gen)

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
#include "bench/support/PropertyModule.h"
#include "bench/support/ProcessMemory.h"
#include "bench/support/StallMeter.h"
#include "tests/app/listing/FakeListingWindow.h"

namespace {

using namespace foliant;

// Ticks as restored from the settings file, before the window's first column rebuild.
void tick(IColumnCheckList& list, const char* name) { list.setChecked(list.indexOf(QString::fromUtf8(name)), true); }

} // namespace

int main(int argc, char** argv) {
  foliant::bench::useBuiltPropertyModule();
  QCoreApplication app(argc, argv);
  std::string tree = "/tmp/foliant-props-tree";
  bool documents = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--documents") {
      documents = true;
    } else {
      tree = argv[i];
    }
  }

  test::FakeListingWindow window;
  window.folder = {TFolderLocation::Kind::FileSystem, tree};
  window.controls.subfolders = true;
  TListingController listing(window);
  window.controller = &listing;
  TListingColumnHost host(window, listing);
  TFileListColumnSet columns(listing.fileList());
  TColumnChoice choice(host, columns);
  TPropertyColumnFeed feed(listing.fileList());

  if (documents) {
    for (int i = 0; i < choice.clbDocuments().count(); ++i) choice.clbDocuments().setChecked(i, true);
  } else {
    // Ten property columns: music, pictures and documents.
    for (const char* n : {"Artist", "Album Title", "Year", "Length", "Bit Rate"}) tick(choice.clbAudio(), n);
    for (const char* n : {"Camera Model", "Dimensions", "Date Taken"}) tick(choice.clbImages(), n);
    tick(choice.clbDocuments(), "Title");
    tick(choice.clbGeneral(), "Perceived Type");
  }
  listing.setListingEnabled(true);
  choice.SFLCreateColumns(nullptr);

  bench::StallMeter stalls;
  stalls.start();
  QElapsedTimer clock;
  clock.start();
  qint64 listedMs = -1;
  bool allShown = false;  // the feed's last values are in the list, not only read
  QObject::connect(&listing, &TListingController::listingFinished, [&] { listedMs = clock.elapsed(); });
  QObject::connect(&listing.fileList(), &QAbstractItemModel::rowsInserted, [&] { allShown = false; });
  QObject::connect(&feed, &TPropertyColumnFeed::allRead, [&] { allShown = true; });
  listing.RefreshFileList();
  test::waitUntil([&] { return listedMs >= 0 && allShown && !feed.busy(); }, 30 * 60 * 1000);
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
  // Helpers that read properties for the process are counted beside it.
  const bench::ChildrenKb helpers = bench::childrenStatusKb("VmHWM");
  std::printf("peak memory of the process: %.0f MB; of its %d helper processes: %.0f MB summed\n",
              bench::statusMb("VmHWM"), helpers.processes, static_cast<double>(helpers.sum) / 1024.0);
  if (documents) {
    const auto& model = listing.fileList();
    int titleColumn = -1;
    for (int c = 0; c < model.columnCount(); ++c) {
      if (model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == "Title") titleColumn = c;
    }
    for (int r = 0; r < rows && titleColumn >= 0; ++r) {
      const QString name = model.data(model.index(r, 0), Qt::DisplayRole).toString();
      if (!name.startsWith("sound")) continue;
      std::printf("  %-32s title \"%s\"\n", name.toUtf8().constData(),
                  model.data(model.index(r, titleColumn), Qt::DisplayRole).toString().toUtf8().constData());
    }
  }
  return 0;
}
