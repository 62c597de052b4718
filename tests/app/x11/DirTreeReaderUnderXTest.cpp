// What a screen reader hears of the Dir Tree's view, on a private X server in a D-Bus session
// of its own, where Qt's accessibility bridge is live (it is nowhere else: without it Qt drops
// every event). The events are caught before the bridge, as the reader would get them.
#include "app/dirtree/TDirTreeModel.h"
#include "app/dirtree/TTreeViewEx.h"
#include "tests/support/EventGuard.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace foliant {
namespace {

std::vector<std::pair<QAccessible::Event, QString>>* heard = nullptr;

// 70 folders of 6 files: 490 rows, far more than the view shows.
std::shared_ptr<TDirTree> SeventyFolders() {
  auto tree = std::make_shared<TDirTree>();
  for (int folder = 0; folder < 70; ++folder) {
    const TDirTree::NodeId node = tree->addNode(TDirTree::kRoot, "Folder " + std::to_string(folder), true);
    for (int file = 0; file < 6; ++file)
      tree->addNode(node, "f" + std::to_string(folder) + "-" + std::to_string(file) + ".txt", false);
  }
  tree->finish();
  return tree;
}

// The keys moving far down the tree: the row moved to gets the focus and is selected, the row
// left loses its selection, each told by the row itself (never by the tree, nor by another
// row), wherever the rows are scrolled.
TEST(DirTreeReaderUnderXTest, KeysFocusAndSelectTheRowMovedToByThatRow) {
  // Qt's bridge waits for the accessibility bus, which a reader's library starts on the
  // desktop: here the test starts it.
  ASSERT_TRUE(QDBusConnection::sessionBus().interface()->startService(QStringLiteral("org.a11y.Bus")).isValid());
  ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, test::kEventGuardMs))
      << "the accessibility bridge never started";
  TDirTreeModel model;
  model.setTree(SeventyFolders());
  TTreeViewEx view;
  view.setDirTreeModel(&model);
  view.resize(260, 230);
  view.show();
  view.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view, test::kEventGuardMs));
  view.setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view.hasFocus(); }, test::kEventGuardMs));
  view.setCurrentIndex(model.index(200));

  std::vector<std::pair<QAccessible::Event, QString>> events;
  heard = &events;
  QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
    QAccessibleInterface* about = event->accessibleInterface();
    heard->emplace_back(event->type(), about != nullptr ? about->text(QAccessible::Name) : QString());
  });
  for (const Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Up, Qt::Key_Home}) {
    const QString left = view.currentIndex().data().toString();
    events.clear();
    QTest::keyClick(&view, key);
    const QString name = view.currentIndex().data().toString();
    SCOPED_TRACE("key " + std::to_string(key) + " from " + left.toStdString() + " to " + name.toStdString());
    const auto told = [&](QAccessible::Event type, const QString& row) {
      return std::count(events.begin(), events.end(), std::make_pair(type, row));
    };
    // The selection is told of from the event loop, once the row is in sight.
    EXPECT_TRUE(QTest::qWaitFor([&] { return told(QAccessible::SelectionAdd, name) == 1; }, test::kEventGuardMs));
    EXPECT_EQ(told(QAccessible::Focus, name), 1);
    EXPECT_EQ(told(QAccessible::SelectionRemove, left), 1);
    for (const auto& [type, row] : events) {
      const bool aboutARow =
          type == QAccessible::Focus || type == QAccessible::SelectionAdd || type == QAccessible::SelectionRemove;
      EXPECT_TRUE(!aboutARow || row == name || row == left) << "event " << type << " told by " << row.toStdString();
    }
  }
  QAccessible::installUpdateHandler(nullptr);
}

} // namespace
} // namespace foliant
