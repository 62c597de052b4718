// The Dir Tree's view over more rows than it shows: where it places rows after scrolling
// (clicks, expanders, painting), how far the keys move, and the selection and current row
// kept on their nodes while nodes above them expand and collapse.
#include "app/dirtree/TTreeViewEx.h"

#include "app/dirtree/TDirTreeModel.h"
#include "tests/support/EventGuard.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <string>

namespace foliant {
namespace {

// "Folder 000" to "Folder 099", each { Sub/ { a.txt, b.txt }, file 0.txt ... file 7.txt }:
// 1,200 rows fully expanded, 12 a folder.
constexpr int kFolders = 100;
constexpr int kRowsPerFolder = 12;

std::shared_ptr<TDirTree> ManyFolders() {
  auto tree = std::make_shared<TDirTree>();
  char name[32];
  for (int folder = 0; folder < kFolders; ++folder) {
    std::snprintf(name, sizeof name, "Folder %03d", folder);
    const TDirTree::NodeId top = tree->addNode(TDirTree::kRoot, name, true);
    const TDirTree::NodeId sub = tree->addNode(top, "Sub", true);
    tree->addNode(sub, "a.txt", false);
    tree->addNode(sub, "b.txt", false);
    for (int file = 0; file < 8; ++file)
      tree->addNode(top, "file " + std::to_string(file) + ".txt", false);
  }
  tree->finish();
  return tree;
}

class TreeViewExTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_model.setTree(ManyFolders());
    m_view.setDirTreeModel(&m_model);
    m_view.resize(320, 240);
    m_view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view, test::kEventGuardMs));
    m_view.setFocus();
  }

  [[nodiscard]] int folderRow(int folder) const {
    char name[32];
    std::snprintf(name, sizeof name, "Folder %03d", folder);
    for (int row = 0; row < m_model.rowCount(); ++row)
      if (m_model.index(row).data().toString() == QLatin1String(name))
        return row;
    return -1;
  }
  [[nodiscard]] QString currentName() const { return m_view.currentIndex().data().toString(); }
  [[nodiscard]] QStringList selectedNames() const {
    QStringList names;
    for (const QModelIndex& index : m_view.selectionModel()->selectedIndexes())
      names << index.data().toString();
    return names;
  }
  [[nodiscard]] bool shownWhole(int row) const {
    return m_view.viewport()->rect().contains(m_view.visualRect(m_model.index(row)));
  }
  [[nodiscard]] int rowsShown() const { return m_view.viewport()->height() / m_view.rowHeight(); }
  void key(Qt::Key pressed) { QTest::keyClick(&m_view, pressed); }
  void click(const QPoint& point) { QTest::mouseClick(m_view.viewport(), Qt::LeftButton, {}, point); }

  TDirTreeModel m_model;
  TTreeViewEx m_view;
};

TEST_F(TreeViewExTest, KeysMoveByRowsAndPagesAndTheViewFollows) {
  ASSERT_EQ(m_model.rowCount(), kFolders * kRowsPerFolder);
  ASSERT_GT(rowsShown(), 3);
  m_view.setCurrentIndex(m_model.index(0));
  key(Qt::Key_Down);
  key(Qt::Key_Down);
  EXPECT_EQ(m_view.currentIndex().row(), 2);
  key(Qt::Key_Up);
  EXPECT_EQ(m_view.currentIndex().row(), 1);
  // From the last row in sight, a step down brings the next one in whole.
  m_view.setCurrentIndex(m_model.index(rowsShown() - 1));
  EXPECT_EQ(m_view.topRow(), 0);
  key(Qt::Key_Down);
  EXPECT_TRUE(shownWhole(rowsShown()));
  EXPECT_EQ(m_view.topRow(), 1);
  key(Qt::Key_Home);
  key(Qt::Key_Down);

  // A page: the rows the viewport holds, and the current row stays in sight.
  key(Qt::Key_PageDown);
  EXPECT_EQ(m_view.currentIndex().row(), 1 + rowsShown());
  EXPECT_TRUE(shownWhole(m_view.currentIndex().row()));
  key(Qt::Key_PageDown);
  EXPECT_EQ(m_view.currentIndex().row(), 1 + 2 * rowsShown());
  EXPECT_TRUE(shownWhole(m_view.currentIndex().row()));
  key(Qt::Key_PageUp); // back by a viewport's height, a part row counting as one
  EXPECT_NEAR(m_view.currentIndex().row(), 1 + rowsShown(), 1);
  EXPECT_TRUE(shownWhole(m_view.currentIndex().row()));

  key(Qt::Key_End);
  EXPECT_EQ(currentName(), "file 7.txt");
  EXPECT_EQ(m_view.currentIndex().row(), m_model.rowCount() - 1);
  EXPECT_TRUE(shownWhole(m_model.rowCount() - 1));
  EXPECT_EQ(m_view.verticalScrollBar()->value(), m_view.verticalScrollBar()->maximum());
  key(Qt::Key_Down);
  EXPECT_EQ(m_view.currentIndex().row(), m_model.rowCount() - 1) << "stays on the last row";
  key(Qt::Key_PageDown);
  EXPECT_EQ(m_view.currentIndex().row(), m_model.rowCount() - 1);
  key(Qt::Key_Home);
  EXPECT_EQ(m_view.currentIndex().row(), 0);
  EXPECT_EQ(m_view.topRow(), 0);
  key(Qt::Key_PageUp);
  EXPECT_EQ(m_view.currentIndex().row(), 0);

  // Far down, Left and Right collapse and expand the current folder in place.
  const int folder = folderRow(90);
  m_view.setCurrentIndex(m_model.index(folder));
  EXPECT_TRUE(shownWhole(folder));
  key(Qt::Key_Left);
  EXPECT_FALSE(m_model.isExpanded(folder));
  EXPECT_EQ(m_model.rowCount(), kFolders * kRowsPerFolder - (kRowsPerFolder - 1));
  EXPECT_EQ(currentName(), "Folder 090");
  key(Qt::Key_Right);
  EXPECT_TRUE(m_model.isExpanded(folder));
  EXPECT_EQ(m_model.rowCount(), kFolders * kRowsPerFolder);
  EXPECT_EQ(currentName(), "Folder 090");
}

TEST_F(TreeViewExTest, ScrollToPlacesTheRowAsAsked) {
  const int height = m_view.rowHeight();
  const int viewportHeight = m_view.viewport()->height();
  const int row = folderRow(50);
  const QModelIndex index = m_model.index(row);

  m_view.scrollTo(index, QAbstractItemView::PositionAtTop);
  EXPECT_EQ(m_view.topRow(), row);
  EXPECT_EQ(m_view.visualRect(index).top(), 0);
  EXPECT_EQ(m_view.indexAt(m_view.visualRect(index).center()), index);
  EXPECT_EQ(m_view.indexAt({5, height + 1}).row(), row + 1);

  m_view.scrollTo(index, QAbstractItemView::PositionAtBottom);
  EXPECT_TRUE(shownWhole(row));
  EXPECT_GT(m_view.visualRect(index).bottom(), viewportHeight - 1 - height);

  m_view.scrollTo(index, QAbstractItemView::PositionAtCenter);
  EXPECT_TRUE(shownWhole(row));
  EXPECT_LE(std::abs(m_view.visualRect(index).center().y() - viewportHeight / 2), height);

  // Already in sight: it stays where it is; out of sight above, it comes in at the top.
  const int top = m_view.topRow();
  m_view.scrollTo(m_model.index(row + 1));
  EXPECT_EQ(m_view.topRow(), top);
  m_view.scrollTo(m_model.index(3));
  EXPECT_EQ(m_view.topRow(), 3);

  // Scrolled to the end, the last row sits at the bottom; when the rows shrink below the
  // scrolled position, the view comes back to rows that exist.
  m_view.scrollToBottom();
  EXPECT_TRUE(shownWhole(m_model.rowCount() - 1));
  EXPECT_EQ(m_view.indexAt({5, m_view.visualRect(m_model.index(m_model.rowCount() - 1)).bottom() + 1}), QModelIndex());
  m_view.collapseAllRows();
  ASSERT_EQ(m_model.rowCount(), kFolders);
  EXPECT_EQ(m_view.topRow(), kFolders - rowsShown());
  EXPECT_TRUE(shownWhole(kFolders - 1));
}

TEST_F(TreeViewExTest, ClicksAfterScrollingHitTheRowAndTheExpanderUnderThePointer) {
  const int row = folderRow(40);
  m_view.scrollTo(m_model.index(row), QAbstractItemView::PositionAtTop);
  const QRect second = m_view.visualRect(m_model.index(row + 1)); // its Sub
  click({second.right() - 4, second.center().y()});
  EXPECT_EQ(currentName(), "Sub");
  EXPECT_EQ(selectedNames(), QStringList{"Sub"});
  EXPECT_EQ(m_model.parentRow(m_view.currentIndex().row()), row);

  // The control of the folder at the top: the folder collapses, its child Sub (current)
  // hands the current row and the selection over to it.
  click(m_view.expanderRect(row).center());
  EXPECT_FALSE(m_model.isExpanded(row));
  EXPECT_EQ(currentName(), "Folder 040");
  EXPECT_EQ(m_model.index(row + 1).data().toString(), "Folder 041");

  // The control of a folder lower down toggles it and leaves the selection alone.
  m_view.setCurrentIndex(m_model.index(row));
  const int lower = row + 1;
  ASSERT_TRUE(shownWhole(lower));
  click(m_view.expanderRect(lower).center());
  EXPECT_FALSE(m_model.isExpanded(lower));
  EXPECT_EQ(selectedNames(), QStringList{"Folder 040"});
  click(m_view.expanderRect(lower).center());
  EXPECT_TRUE(m_model.isExpanded(lower));
  EXPECT_EQ(m_model.index(lower + 1).data().toString(), "Sub");
  EXPECT_EQ(selectedNames(), QStringList{"Folder 040"});

  // A click beside the rows selects nothing new.
  m_view.scrollToBottom();
  const QRect last = m_view.visualRect(m_model.index(m_model.rowCount() - 1));
  if (last.bottom() + 2 < m_view.viewport()->height()) {
    click({5, last.bottom() + 2});
    EXPECT_TRUE(m_view.selectionModel()->selectedIndexes().isEmpty());
  }
}

TEST_F(TreeViewExTest, SelectionStaysOnItsNodeWhileNodesAboveExpandAndCollapse) {
  const int row = folderRow(70) + 2; // Folder 070/Sub/a.txt
  m_view.scrollTo(m_model.index(row), QAbstractItemView::PositionAtCenter);
  click(m_view.visualRect(m_model.index(row)).center());
  ASSERT_EQ(selectedNames(), QStringList{"a.txt"});
  const auto selectedRow = [&] { return m_view.selectionModel()->selectedIndexes().value(0).row(); };

  m_view.collapseRow(0);
  EXPECT_EQ(selectedRow(), row - (kRowsPerFolder - 1));
  EXPECT_EQ(m_view.currentIndex().row(), selectedRow());
  m_view.expandRow(0);
  EXPECT_EQ(selectedRow(), row);
  m_view.collapseRow(folderRow(69));
  EXPECT_EQ(selectedRow(), row - (kRowsPerFolder - 1));
  m_view.expandAllRows();
  EXPECT_EQ(selectedRow(), row);
  EXPECT_EQ(selectedNames(), QStringList{"a.txt"});
  EXPECT_EQ(m_model.parentRow(selectedRow()), folderRow(70) + 1);

  // Hidden below a collapse, the selection goes to the nearest node still shown.
  m_view.collapseAllRows();
  EXPECT_EQ(selectedNames(), QStringList{"Folder 070"});
  EXPECT_EQ(currentName(), "Folder 070");
  m_view.expandRowRecursively(folderRow(70));
  EXPECT_EQ(selectedNames(), QStringList{"Folder 070"});
}

// The rows are painted where they are placed: after scrolling, the selected row's band
// is in the selection's colour and its neighbours are not.
TEST_F(TreeViewExTest, TheSelectedRowIsPaintedWhereItIsShown) {
  const int row = folderRow(33) + 5;
  m_view.scrollTo(m_model.index(row), QAbstractItemView::PositionAtCenter);
  m_view.setCurrentIndex(m_model.index(row));
  const QImage shot = m_view.viewport()->grab().toImage();
  const QRect band = m_view.visualRect(m_model.index(row));
  const qreal scale = shot.devicePixelRatio();
  const auto colourAt = [&](int y) { return shot.pixelColor(QPoint(band.right() - 3, y) * scale); };
  const QColor base = m_view.palette().color(QPalette::Base);
  EXPECT_NE(colourAt(band.center().y()), base);
  EXPECT_EQ(colourAt(band.top() - m_view.rowHeight() / 2), base);
  EXPECT_EQ(colourAt(band.bottom() + m_view.rowHeight() / 2), base);
}

// Assistive technology sees the rows in sight as the named tree's items, with their level,
// states and actions, also after they change; it never gets every row of the tree.
TEST_F(TreeViewExTest, AssistiveTechnologySeesTheShownRows) {
  QAccessible::setActive(true);
  QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(&m_view);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->role(), QAccessible::Tree);
  EXPECT_EQ(tree->text(QAccessible::Name), "Dir Tree");
  const int inSight = tree->childCount();
  EXPECT_GE(inSight, m_view.viewport()->height() / m_view.rowHeight());
  EXPECT_LE(inSight, m_view.viewport()->height() / m_view.rowHeight() + 1) << "of " << m_model.rowCount() << " rows";
  QAccessibleInterface* first = tree->child(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->text(QAccessible::Name), "Folder 000");
  EXPECT_EQ(first->text(QAccessible::Description), "Level 1");
  EXPECT_EQ(tree->child(2)->text(QAccessible::Description), "Level 3") << "a.txt";
  EXPECT_EQ(first->role(), QAccessible::TreeItem);
  EXPECT_TRUE(first->state().expandable && first->state().expanded);
  EXPECT_EQ(tree->indexOfChild(first), 0);
  EXPECT_EQ(first->parent(), tree);
  EXPECT_FALSE(tree->child(2)->state().expandable) << "a.txt";
  EXPECT_EQ(tree->child(inSight), nullptr);

  const int row = folderRow(60);
  m_view.scrollTo(m_model.index(row), QAbstractItemView::PositionAtTop);
  m_view.setCurrentIndex(m_model.index(row));
  QAccessibleInterface* item = tree->child(0);
  EXPECT_EQ(item->text(QAccessible::Name), "Folder 060");
  EXPECT_TRUE(item->state().selected);
  EXPECT_TRUE(item->state().focused);
  EXPECT_FALSE(item->state().offscreen);
  EXPECT_TRUE(first->state().offscreen);
  EXPECT_EQ(tree->indexOfChild(first), -1) << "out of sight";
  EXPECT_EQ(tree->focusChild(), item);
  const QPoint middle = item->rect().center();
  EXPECT_EQ(tree->childAt(middle.x(), middle.y()), item);

  // The tree's actions on a row: collapse, expand, select.
  QAccessibleActionInterface* actions = item->actionInterface();
  ASSERT_NE(actions, nullptr);
  EXPECT_TRUE(actions->actionNames().contains("collapse"));
  for (const QString& name : actions->actionNames())
    EXPECT_FALSE(actions->localizedActionDescription(name).isEmpty()) << name.toStdString();
  actions->doAction("collapse");
  EXPECT_FALSE(m_model.isExpanded(row));
  item = tree->child(0);
  EXPECT_TRUE(item->state().collapsed);
  item->actionInterface()->doAction("expand");
  EXPECT_TRUE(m_model.isExpanded(row));
  tree->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(currentName(), "Sub");

  m_view.scrollTo(m_model.index(0), QAbstractItemView::PositionAtTop);
  m_view.collapseRow(0);
  EXPECT_EQ(tree->child(1)->text(QAccessible::Name), "Folder 001");
  EXPECT_TRUE(tree->child(0)->state().collapsed);
}

// A chain 30 folders deep ending in a 200-letter name, in a pane narrower than its level.
class TreeViewExWideRowsTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto tree = std::make_shared<TDirTree>();
    TDirTree::NodeId node = TDirTree::kRoot;
    for (int level = 0; level < 30; ++level)
      node = tree->addNode(node, "level" + std::to_string(level), true);
    tree->addNode(node, m_longName, false);
    tree->finish();
    m_model.setTree(tree);
    m_view.setDirTreeModel(&m_model);
    m_view.resize(255, 200);
    m_view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view, test::kEventGuardMs));
  }
  // Shows the last row, whose painting widens the rows to hold its whole name.
  void showTheLongName() {
    m_view.scrollTo(m_model.index(last()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sideways()->maximum() + m_view.viewport()->width() >= nameEnd(); },
                                test::kEventGuardMs));
  }
  [[nodiscard]] int last() const { return m_model.rowCount() - 1; }
  [[nodiscard]] QScrollBar* sideways() const { return m_view.horizontalScrollBar(); }
  [[nodiscard]] int nameEnd() const {
    return 31 * m_view.indentation() + m_view.fontMetrics().horizontalAdvance(QString::fromStdString(m_longName));
  }

  const std::string m_longName = std::string(200, 'w');
  TDirTreeModel m_model;
  TTreeViewEx m_view;
};

// The rows scroll sideways as far as the widest row shown, so the whole name can be seen.
TEST_F(TreeViewExWideRowsTest, ALongNameDeepDownIsReachedByScrollingSideways) {
  ASSERT_EQ(m_model.index(last()).data().toString().size(), 200);
  showTheLongName();
  sideways()->setValue(sideways()->maximum());
  const QRect row = m_view.visualRect(m_model.index(last()));
  EXPECT_LE(row.left() + nameEnd(), m_view.viewport()->width()) << "the name's end is in the pane";
  EXPECT_EQ(m_view.indexAt(QPoint(m_view.viewport()->width() - 2, row.center().y())), m_model.index(last()));
}

// Rows far wider than the pane: the keys select the row they move to, whichever part of the
// rows is in sight (the middle of such a row lies outside the pane).
TEST_F(TreeViewExWideRowsTest, KeysSelectTheRowTheyMoveToInRowsWiderThanThePane) {
  showTheLongName();
  m_view.setFocus();
  for (const bool scrolledSideways : {false, true}) {
    SCOPED_TRACE(scrolledSideways ? "scrolled to the right end" : "at the left end");
    sideways()->setValue(scrolledSideways ? sideways()->maximum() : 0);
    m_view.setCurrentIndex(m_model.index(last()));
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End}) {
      QTest::keyClick(&m_view, key);
      const QModelIndexList selected = m_view.selectionModel()->selectedIndexes();
      ASSERT_EQ(selected.size(), 1) << "after key " << key;
      EXPECT_EQ(selected.front(), m_view.currentIndex()) << "after key " << key;
    }
  }
}

} // namespace
} // namespace foliant
