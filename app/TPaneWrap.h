#pragma once
// The panes of a splitter on a scrolling page stand side by side while the page is wide
// enough for all of them; where it is not (a small screen or a large scale factor), the
// last pane goes to a row of its own below the others and each row is at least as high as
// the page's view, so that the page scrolls up and down only and every pane keeps room to
// show its contents. The splitter's sizes come back when the last pane returns.

#include <QList>
#include <QObject>

class QBoxLayout;
class QScrollArea;
class QSplitter;
class QWidget;

namespace foliant {

class TPaneWrap final : public QObject {
public:
  // `below` is the layout under the splitter that holds the last pane while it is wrapped.
  TPaneWrap(QScrollArea& page, QSplitter& panes, QBoxLayout& below);

  [[nodiscard]] bool wrapped() const { return m_lastPane != nullptr; }
  // The page width that holds every pane side by side at its minimum width.
  [[nodiscard]] int widthSideBySide() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  [[nodiscard]] bool laidOut() const;
  void fit();
  void wrap();
  void unwrap();

  QScrollArea& m_page;
  QSplitter& m_panes;
  QBoxLayout& m_below;
  QWidget* m_lastPane = nullptr; // while wrapped
  QList<int> m_sizesSideBySide;
  bool m_fitQueued = false;
};

} // namespace foliant
