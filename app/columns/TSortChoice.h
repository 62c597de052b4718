#pragma once
// The "Sort by Column..." drop-down (gpSort) and the sort commands: its entries are the
// captions of the visible list's shown columns, each remembered with its model column so
// that zero-width columns before it cannot shift the sort to a wrong column.

#include <QAbstractItemModel>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "app/listing/IListingWindow.h"

namespace foliant {

class TSortChoice : public QObject {
  Q_OBJECT
public:
  explicit TSortChoice(IListingWindow& window, QObject* parent = nullptr);

  [[nodiscard]] const QStringList& items() const { return m_items; }
  [[nodiscard]] int itemIndex() const { return m_index; }
  void setItemIndex(int index);
  // The model column of the selected entry; -1 when none.
  [[nodiscard]] int selectedColumn() const;
  // The file list's reverse-sort flag (ReverseSortOrder).
  [[nodiscard]] bool reverseSortOrder() const { return m_reverse; }
  void setReverseSortOrder(bool reverse) { m_reverse = reverse; }

  // Refills from `list`: every column when it is the shell list, else the columns whose
  // view width (columnWidth) is above 0.
  void gpSortDropDown(const QAbstractItemModel& list, bool shellList, const std::function<int(int)>& columnWidth);
  // Sorts `list` by the selected entry; the status bar shows "Sorting...Please Wait..."
  // then "Ready...". Also gpSort's change handler.
  void btnSortClick(QAbstractItemModel& list);
  // A header click on `column` of the file list: a new column sorts ascending, the same
  // column again reverses; the entry with its caption is selected. Returns the order.
  Qt::SortOrder SFLColumnClick(const QAbstractItemModel& list, int column, const std::function<int(int)>& columnWidth);
  // A header click on the shell list: selects the entry with the column's caption.
  void SHLColumnClick(const QAbstractItemModel& list, int column);
  // The list reports the start and the end of a sort (SFLSort).
  void SFLSort(bool done);

private:
  void selectCaption(const QString& caption);

  IListingWindow& m_window;
  QStringList m_items;
  std::vector<int> m_columns;  // model column of each entry
  int m_index = 0;
  int m_lastClicked = -1;
  bool m_reverse = false;
};

} // namespace foliant
