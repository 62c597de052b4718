/*
 * Places the visible items left to right and starts a new row where the next one would overflow
 * the width. arrange serves both heightForWidth, which only measures, and setGeometry, which
 * places, so the measured height and the placed rows agree. Empty items are skipped everywhere.
 * sizeHint is the width of one single row, and minimumSize is the largest single minimum, since
 * each item may end up alone in a row.
 */
#include "app/TFlowLayout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace foliant {
namespace {

bool expands(const QLayoutItem& item) { return (item.expandingDirections() & Qt::Horizontal) != 0; }

// An item's width in a row `room` wide before the row's spare room goes to the items that
// expand: its preferred width within its bounds, no wider than the row unless its minimum
// asks for more.
int itemWidth(const QLayoutItem& item, int room) {
  const int least = item.minimumSize().width();
  // The upper bound is at least `least`, which keeps std::clamp's low-before-high rule when a
  // maximum is below the minimum.
  const int preferred = std::clamp(item.sizeHint().width(), least, std::max(least, item.maximumSize().width()));
  return std::max(least, std::min(preferred, room));
}

} // namespace

TFlowLayout::TFlowLayout(QWidget* parent) : QLayout(parent) {}

TFlowLayout::~TFlowLayout() {
  // takeAt returns null once the list is empty, which ends the loop.
  while (QLayoutItem* item = takeAt(0))
    delete item;
}

void TFlowLayout::addItem(QLayoutItem* item) { m_items.append(item); }

int TFlowLayout::count() const { return static_cast<int>(m_items.size()); }

QLayoutItem* TFlowLayout::itemAt(int index) const {
  return index >= 0 && index < count() ? m_items.at(index) : nullptr;
}

QLayoutItem* TFlowLayout::takeAt(int index) { return index >= 0 && index < count() ? m_items.takeAt(index) : nullptr; }

// Reports horizontal expansion when any visible item expands, so the parent hands the layout its
// spare width.
Qt::Orientations TFlowLayout::expandingDirections() const {
  for (const QLayoutItem* item : m_items)
    if (!item->isEmpty() && expands(*item))
      return Qt::Horizontal;
  return {};
}

bool TFlowLayout::hasHeightForWidth() const { return true; }

int TFlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize TFlowLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : m_items)
    if (!item->isEmpty())
      size = size.expandedTo(item->minimumSize());
  const QMargins margins = contentsMargins();
  return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

// Example: visible widths 50 and 70 with a gap of 6 give 126, plus the left and right margins.
QSize TFlowLayout::sizeHint() const {
  int width = 0;
  int height = 0;
  const QLayoutItem* previous = nullptr;
  for (const QLayoutItem* item : m_items) {
    if (item->isEmpty())
      continue;
    if (previous != nullptr)
      width += gap(Qt::Horizontal);
    width += itemWidth(*item, QWIDGETSIZE_MAX);
    height = std::max(height, item->sizeHint().height());
    previous = item;
  }
  const QMargins margins = contentsMargins();
  return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void TFlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  (void)arrange(rect, true);
}

int TFlowLayout::gap(Qt::Orientation orientation) const {
  const QWidget* host = parentWidget();
  if (host == nullptr)
    return spacing();
  const int metric = host->style()->pixelMetric(
      orientation == Qt::Horizontal ? QStyle::PM_LayoutHorizontalSpacing : QStyle::PM_LayoutVerticalSpacing, nullptr,
      host);
  // A negative metric means the style sets no fixed spacing, so the spacing it puts between push
  // buttons is used instead.
  return metric >= 0 ? metric
                     : host->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, orientation,
                                                    nullptr, host);
}

int TFlowLayout::arrange(const QRect& rect, bool place) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  const int room = std::max(area.width(), 0);
  const int across = gap(Qt::Horizontal);
  const int down = gap(Qt::Vertical);

  struct Placed {
    QLayoutItem* item;
    int width;
  };
  // Starts with one row so that rows.back() is valid for the first item.
  std::vector<std::vector<Placed>> rows(1);
  int used = 0;
  for (QLayoutItem* item : m_items) {
    if (item->isEmpty())
      continue;
    const int width = itemWidth(*item, room);
    // A row never stays empty, so an item wider than `room` sits alone in its row. Example: room
    // 200, gap 6, widths 120 and 90: 120+6+90=216>200 puts 90 in a new row.
    if (!rows.back().empty() && used + across + width > room) {
      rows.emplace_back();
      used = 0;
    }
    used += (rows.back().empty() ? 0 : across) + width;
    rows.back().push_back({item, width});
  }
  // Only possible when no item is visible, because every added row at once receives an item.
  if (rows.back().empty())
    return contentsMargins().top() + contentsMargins().bottom();

  int top = area.top();
  for (const std::vector<Placed>& row : rows) {
    int height = 0;
    int taken = across * static_cast<int>(row.size() - 1);
    int expanding = 0;
    for (const Placed& placed : row) {
      height = std::max(height, placed.item->sizeHint().height());
      taken += placed.width;
      if (expands(*placed.item))
        ++expanding;
    }
    // A single row fills the height it is given, as a box row does.
    if (rows.size() == 1)
      height = std::max(height, area.height());
    // The room left in the row goes to the controls that expand, in equal shares.
    int spare = std::max(room - taken, 0);
    if (place) {
      int left = area.left();
      for (const Placed& placed : row) {
        int width = placed.width;
        if (expanding > 0 && expands(*placed.item)) {
          // Each expanding item gets the spare room split among those still waiting, capped by its
          // growth up to its maximum. What a capped item leaves goes to later ones. Example: spare
          // 100, two expanding, first can grow 30: it gets 30, the second min(70, its room).
          const int share = std::min(spare / expanding--, std::max(placed.item->maximumSize().width() - width, 0));
          width += share;
          spare -= share;
        }
        placed.item->setGeometry(QRect(left, top, width, height));
        left += width + across;
      }
    }
    top += height + down;
  }
  // `top` has passed the last row and one more vertical gap, so that gap is taken off and the
  // margins are added back.
  return top - down - area.top() + contentsMargins().top() + contentsMargins().bottom();
}

} // namespace foliant
