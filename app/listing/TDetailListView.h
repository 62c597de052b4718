#pragma once
// What the file list and the shell list share: a flat list of rows in columns with one
// line per row, sorting by a click on a column header, optional grid lines, and columns
// sized to their contents on request (once per listing, never per added row).
//
// A table, not a tree: every row is as high as the first one, so a batch of added rows or
// a new order costs the view no work per row (a tree lays out each of a million rows).

#include <QTableView>

namespace foliant {

class TGridLineDelegate;

class TDetailListView : public QTableView {
  Q_OBJECT
public:
  // The width the first column gets at the end of a listing.
  static constexpr int kFirstColumnWidth = 170;
  // The rows (from the top one shown) whose texts decide a column's width.
  static constexpr int kRowsMeasuredForWidth = 100;

  explicit TDetailListView(QWidget* parent = nullptr);

  // The column captions.
  [[nodiscard]] QHeaderView* header() const { return horizontalHeader(); }

  // The grid lines are the delegate's: the table's own grid stays off.
  void setShowGrid(bool show);
  [[nodiscard]] bool showGrid() const;
  // Every shown column takes the width of its contents, then the first one gets
  // kFirstColumnWidth.
  void sizeColumnsToContents();
  // Widens `column` (never narrows it) so that the cells of rows firstRow..lastRow fit,
  // measuring at most kRowsMeasuredForWidth of them.
  void widenColumnToFit(int column, int firstRow, int lastRow);

protected:
  // The keys move as in a list: Home and End go to the first and last row, Left and Right
  // scroll the columns.
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  void rowsInserted(const QModelIndex& parent, int start, int end) override;
  void reset() override;
  void changeEvent(QEvent* event) override;
  // The focus frame goes around the whole current row, not its one cell.
  void paintEvent(QPaintEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
  // The widest cell of `column` in rows firstRow..lastRow, measuring at most
  // kRowsMeasuredForWidth of them.
  [[nodiscard]] int contentsWidth(int column, int firstRow, int lastRow) const;
  // Every row takes the height the first row needs (the font's, and the grid line's).
  void updateRowHeight();
  void updateRow(const QModelIndex& index);

  TGridLineDelegate* m_delegate;
};

} // namespace foliant
