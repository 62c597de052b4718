// The lists' view as the user meets it: keys that move as in a list, a header click that
// leaves the selected rows alone, rows as high as the first one asks, and a focus frame
// around the whole current row.
#include "app/listing/TDetailListView.h"
#include "tests/support/EventGuard.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QKeySequence>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>

#include <string>

namespace foliant {
namespace {

class DetailListView : public ::testing::Test {
protected:
  static constexpr int kRows = 200;
  static constexpr int kColumns = 4;

  void SetUp() override {
    // The same text in every cell: rows differ only by what the view draws over them.
    for (int row = 0; row < kRows; ++row) {
      QList<QStandardItem*> cells;
      for (int column = 0; column < kColumns; ++column) cells.append(new QStandardItem("x"));
      m_model.appendRow(cells);
    }
    m_view.setModel(&m_model);
    for (int column = 0; column < kColumns; ++column) m_view.setColumnWidth(column, 200);
    m_view.resize(400, 300);
    m_view.show();
    m_view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_view, test::kEventGuardMs));
    m_view.setFocus();
  }

  [[nodiscard]] QModelIndex cell(int row, int column) const { return m_model.index(row, column); }

  QStandardItemModel m_model;
  TDetailListView m_view;
};

TEST_F(DetailListView, KeysMoveThroughTheRowsAndKeepTheColumn) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int row;
  } cases[] = {
      {Qt::Key_Home, Qt::NoModifier, 0},
      {Qt::Key_End, Qt::NoModifier, kRows - 1},
      {Qt::Key_Home, Qt::ControlModifier, 0},
      {Qt::Key_End, Qt::ControlModifier, kRows - 1},
      {Qt::Key_Down, Qt::NoModifier, 11},
      {Qt::Key_Up, Qt::NoModifier, 9},
  };
  for (const auto& c : cases) {
    m_view.setCurrentIndex(cell(10, 1));
    QTest::keyClick(&m_view, c.key, c.modifiers);
    const std::string keys = QKeySequence(c.key | c.modifiers).toString().toStdString();
    EXPECT_EQ(m_view.currentIndex(), cell(c.row, 1)) << keys;
    // With Ctrl the current row moves alone.
    if (c.modifiers == Qt::NoModifier) {
      EXPECT_EQ(m_view.selectionModel()->selectedRows(), QModelIndexList{cell(c.row, 0)}) << keys;
    }
  }
  m_view.setCurrentIndex(cell(0, 0));
  QTest::keyClick(&m_view, Qt::Key_PageDown);
  const int anchor = m_view.currentIndex().row();
  EXPECT_GT(anchor, 1);
  QTest::keyClick(&m_view, Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(m_view.selectionModel()->selectedRows().size(), kRows - anchor)
      << "shift+End selects from the anchor to the last row";
}

TEST_F(DetailListView, LeftAndRightScrollTheColumnsAndStayOnTheRow) {
  m_view.setCurrentIndex(cell(3, 0));
  QScrollBar* columns = m_view.horizontalScrollBar();
  ASSERT_GT(columns->maximum(), 0);
  QTest::keyClick(&m_view, Qt::Key_Right);
  EXPECT_GT(columns->value(), 0);
  EXPECT_EQ(m_view.currentIndex(), cell(3, 0));
  QTest::keyClick(&m_view, Qt::Key_Left);
  EXPECT_EQ(columns->value(), 0);
  EXPECT_EQ(m_view.currentIndex(), cell(3, 0));
}

// The file list sorts through its own handler with the view's sorting off: a press on a
// caption must not select the column's cells.
TEST_F(DetailListView, AHeaderClickLeavesTheSelectedRows) {
  m_view.setSortingEnabled(false);
  m_view.selectRow(5);
  QHeaderView* header = m_view.header();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
  EXPECT_EQ(m_view.selectionModel()->selectedRows(), QModelIndexList{cell(5, 0)});
}

TEST_F(DetailListView, EveryRowTakesTheFirstRowsHeightAndFollowsTheFont) {
  const int before = m_view.rowHeight(kRows - 1);
  EXPECT_EQ(m_view.rowHeight(0), before);
  EXPECT_GE(before, m_view.fontMetrics().lineSpacing());
  const int scrollBefore = m_view.verticalScrollBar()->maximum();
  QFont larger = m_view.font();
  larger.setPointSize(larger.pointSize() * 2);
  m_view.setFont(larger);
  const int after = m_view.rowHeight(kRows - 1);
  EXPECT_GT(after, before);
  EXPECT_EQ(m_view.rowHeight(0), after);
  EXPECT_GE(after, QFontMetrics(larger).lineSpacing());
  EXPECT_GT(m_view.verticalScrollBar()->maximum(), scrollBefore) << "fewer rows fit: the scroll range follows";
}

TEST_F(DetailListView, TheFocusFrameSpansTheWholeCurrentRow) {
  m_view.selectionModel()->setCurrentIndex(cell(2, 0), QItemSelectionModel::NoUpdate);
  ASSERT_TRUE(m_view.hasFocus());
  const QImage shown = m_view.viewport()->grab().toImage();
  const auto cellImage = [&](int row, int column) { return shown.copy(m_view.visualRect(cell(row, column))); };
  ASSERT_EQ(cellImage(4, 1), cellImage(5, 1)) << "rows without focus look alike";
  EXPECT_NE(cellImage(2, 0), cellImage(5, 0));
  EXPECT_NE(cellImage(2, 1), cellImage(5, 1)) << "the frame reaches the cells beside the current one";
}

} // namespace
} // namespace foliant
