#pragma once
// What the file list and the shell list share: a flat list of rows in columns with one
// line per row, sorting by a click on a column header, optional grid lines, and columns
// sized to their contents on request (once per listing, never per added row).

#include <QTreeView>

namespace foliant {

class TGridLineDelegate;

class TDetailListView : public QTreeView {
  Q_OBJECT
public:
  // The width the first column gets at the end of a listing.
  static constexpr int kFirstColumnWidth = 170;
  // The rows (from the top one shown) whose texts decide a column's width.
  static constexpr int kRowsMeasuredForWidth = 100;

  explicit TDetailListView(QWidget* parent = nullptr);

  void setShowGrid(bool show);
  [[nodiscard]] bool showGrid() const;
  // Every shown column takes the width of its contents, then the first one gets
  // kFirstColumnWidth.
  void sizeColumnsToContents();
  // Widens `column` (never narrows it) so that the cells of rows firstRow..lastRow fit,
  // measuring at most kRowsMeasuredForWidth of them.
  void widenColumnToFit(int column, int firstRow, int lastRow);

private:
  // The widest cell of `column` in rows firstRow..lastRow, measuring at most
  // kRowsMeasuredForWidth of them.
  [[nodiscard]] int contentsWidth(int column, int firstRow, int lastRow) const;

  TGridLineDelegate* m_delegate;
};

} // namespace foliant
