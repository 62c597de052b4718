#include "app/TPaneWrap.h"

#include <QBoxLayout>
#include <QEvent>
#include <QScrollArea>
#include <QSplitter>
#include <QWidget>

#include <algorithm>

namespace foliant {
namespace {

int minimumWidthOf(const QWidget& widget) {
  return std::max(widget.minimumWidth(), widget.minimumSizeHint().width());
}

} // namespace

TPaneWrap::TPaneWrap(QScrollArea& page, QSplitter& panes, QBoxLayout& below)
    : QObject(&panes), m_page(page), m_panes(panes), m_below(below) {
  m_page.viewport()->installEventFilter(this);
}

int TPaneWrap::widthSideBySide() const {
  int width = 0;
  for (int i = 0; i < m_panes.count(); ++i)
    width += minimumWidthOf(*m_panes.widget(i));
  int handles = m_panes.count() - 1;
  if (m_lastPane != nullptr) {
    width += minimumWidthOf(*m_lastPane);
    ++handles;
  }
  width += handles * m_panes.handleWidth();
  if (const QWidget* content = m_page.widget(); content != nullptr && content->layout() != nullptr) {
    const QMargins margins = content->layout()->contentsMargins();
    width += margins.left() + margins.right();
  }
  return width;
}

bool TPaneWrap::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_page.viewport() || event->type() != QEvent::Resize)
    return false;
  // Until the window's layout has run, the view's size is a first guess: the panes wait
  // for it (once more from the event loop, else at the next resize), so that they keep
  // the sizes the splitter gives them at its first showing.
  if (laidOut())
    fit();
  else if (!m_fitQueued) {
    m_fitQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          m_fitQueued = false;
          if (laidOut())
            fit();
        },
        Qt::QueuedConnection);
  }
  return false;
}

bool TPaneWrap::laidOut() const {
  const QList<int> sizes = m_panes.sizes();
  return std::any_of(sizes.begin(), sizes.end(), [](int size) { return size > 0; });
}

void TPaneWrap::fit() {
  const bool narrow = m_page.viewport()->width() < widthSideBySide();
  if (narrow && !wrapped())
    wrap();
  else if (!narrow && wrapped())
    unwrap();
  if (wrapped()) {
    // Each row at least the view's height: the tree, the list and the options each fill
    // the view when scrolled to, rather than being squeezed to a sliver.
    const int rowHeight = m_page.viewport()->height();
    m_panes.setMinimumHeight(rowHeight);
    m_lastPane->setMinimumHeight(rowHeight);
  }
}

void TPaneWrap::wrap() {
  m_sizesSideBySide = m_panes.sizes();
  m_lastPane = m_panes.widget(m_panes.count() - 1);
  // A widget that changes parent is hidden; it shows again at once, not from the loop.
  const bool shown = !m_lastPane->isHidden();
  m_below.addWidget(m_lastPane, 1);
  m_lastPane->setVisible(shown);
}

void TPaneWrap::unwrap() {
  m_panes.setMinimumHeight(0);
  m_lastPane->setMinimumHeight(0);
  m_panes.addWidget(m_lastPane);
  m_lastPane = nullptr;
  if (m_sizesSideBySide.size() == m_panes.count() &&
      std::all_of(m_sizesSideBySide.begin(), m_sizesSideBySide.end(), [](int size) { return size > 0; }))
    m_panes.setSizes(m_sizesSideBySide);
}

} // namespace foliant
