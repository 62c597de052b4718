#pragma once
// The Dir Tree tab's text pane: a read-only plain text view of the tree's lines, unwrapped.
// Its lines never wrap, so a change of its width lays nothing out again: the plain text view
// would clear and count again every line of the document at each width (at 10^6 lines a
// third of a second for each step of a window's resize).

#include <QPlainTextEdit>

namespace foliant {

class TDirTreeTextPane final : public QPlainTextEdit {
public:
  explicit TDirTreeTextPane(QWidget* parent = nullptr);

protected:
  void resizeEvent(QResizeEvent* event) override;
};

} // namespace foliant
