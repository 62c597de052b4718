// Lists a folder as the window does (recursively, hidden entries and folder sizes on) and
// prints every row in the list's order with its Size text, once the sort and every folder's
// size are done: the tests compare what it prints with threads refused and without.
#include <QCoreApplication>

#include <cstdio>
#include <string>

#include "app/listing/TListingController.h"
#include "tests/app/listing/FakeListingWindow.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) return 2;
  using namespace foliant;
  test::FakeListingWindow window;
  window.folder = {TFolderLocation::Kind::FileSystem, argv[1]};
  window.controls.subfolders = true;
  window.controls.hidden = true;
  window.controls.folderSizes = true;
  TListingController controller(window);
  controller.setListingEnabled(true);
  bool finished = false;
  QObject::connect(&controller, &TListingController::listingFinished, [&] { finished = true; });
  controller.SHTChange();
  TFileListModel& list = controller.fileList();
  if (!test::waitUntil([&] { return finished && !list.sorting(); })) return 3;
  const int size = list.columnOf(TListColumn::Size);
  // Reading a folder's size asks for it; the answers arrive through the event loop.
  for (int row = 0; row < list.rowCount(); ++row) (void)list.columnText(row, size);
  const auto allSized = [&] {
    for (int row = 0; row < list.rowCount(); ++row) {
      if (list.isFolder(row) && !list.folderSize(list.entryAt(row))) return false;
    }
    return true;
  };
  if (!test::waitUntil(allSized)) return 4;
  for (int row = 0; row < list.rowCount(); ++row) {
    std::printf("%s|%s\n", list.fullPath(row).c_str(), list.columnText(row, size).toStdString().c_str());
  }
  std::printf("%s\n", window.panels[0].toStdString().c_str());
  return 0;
}
