/*
 * Keeps the sort drop-down's captions in m_items and their model columns in m_columns, at the same
 * positions, with m_index as the selected entry. gpSortDropDown rebuilds both lists from a model's
 * header captions and keeps the selection by caption. The header-click handlers refill the lists
 * before selecting the clicked column's caption. btnSortClick sorts by the model column of the
 * selected entry while the status panel shows progress.
 */
#include "app/columns/TSortChoice.h"

namespace foliant {
namespace {
constexpr int kProgressPanel = 1;
} // namespace

TSortChoice::TSortChoice(IListingWindow& window, QObject* parent)
    : QObject(parent),
      m_window(window),
      m_items{QStringLiteral("Name"), QStringLiteral("In Folder"), QStringLiteral("Size"), QStringLiteral("Item Type"),
              QStringLiteral("Modified Date")},
      m_columns{0, 1, 2, 3, 4} {}

void TSortChoice::setItemIndex(int index) {
  // -1 clears the selection; any other out-of-range index is ignored and the old selection kept.
  if (index >= -1 && index < m_items.size()) m_index = index;
}

int TSortChoice::selectedColumn() const {
  // Maps an entry to its model column: with column 1 hidden, entry 1 stands for model column 2.
  return m_index >= 0 && m_index < static_cast<int>(m_columns.size()) ? m_columns[static_cast<std::size_t>(m_index)] : -1;
}

void TSortChoice::gpSortDropDown(const QAbstractItemModel& list, bool shellList,
                                 const std::function<int(int)>& columnWidth) {
  // A model with no columns keeps the old entries and selection.
  if (list.columnCount() == 0) return;
  const QString selected = m_index >= 0 && m_index < m_items.size() ? m_items[m_index] : QString();
  m_items.clear();
  m_columns.clear();
  for (int c = 0; c < list.columnCount(); ++c) {
    // Zero-width columns are skipped only for the file list and only when a width function is
    // given; widths 100, 0, 80 give entries for columns 0 and 2.
    if (!shellList && columnWidth && columnWidth(c) <= 0) continue;
    m_items.push_back(list.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    m_columns.push_back(c);
  }
  // The previous caption is looked up again; if it is gone the first entry is chosen, and with no
  // entries m_index stays -1.
  m_index = m_items.indexOf(selected);
  if (m_index < 0 && !m_items.isEmpty()) m_index = 0;
}

void TSortChoice::btnSortClick(QAbstractItemModel& list) {
  m_window.setStatusText(kProgressPanel, QStringLiteral("Sorting...Please Wait..."));
  const int column = selectedColumn();
  if (column >= 0 && column < list.columnCount()) list.sort(column, m_reverse ? Qt::DescendingOrder : Qt::AscendingOrder);
  m_window.setStatusText(kProgressPanel, QStringLiteral("Ready..."));
}

void TSortChoice::selectCaption(const QString& caption) {
  const int i = m_items.indexOf(caption);
  if (i >= 0) m_index = i;
}

Qt::SortOrder TSortChoice::SFLColumnClick(const QAbstractItemModel& list, int column,
                                          const std::function<int(int)>& columnWidth) {
  // Clicking the same column again flips the order; a different column starts ascending.
  m_reverse = column == m_lastClicked ? !m_reverse : false;
  m_lastClicked = column;
  gpSortDropDown(list, false, columnWidth);
  selectCaption(list.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
  return m_reverse ? Qt::DescendingOrder : Qt::AscendingOrder;
}

void TSortChoice::SHLColumnClick(const QAbstractItemModel& list, int column) {
  gpSortDropDown(list, true, {});
  selectCaption(list.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
}

void TSortChoice::SFLSort(bool done) {
  m_window.setStatusText(kProgressPanel, done ? QStringLiteral("Ready...") : QStringLiteral("Sorting..."));
}

} // namespace foliant
