#pragma once
// The help window: the program's own HTML help topics.

#include <QDialog>

class QTextBrowser;

namespace foliant {

class HelpWindow : public QDialog {
  Q_OBJECT
public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // Shows the topic of a help context and brings the window to the front.
  void showContext(int helpContext);
  [[nodiscard]] QTextBrowser* browser() const { return m_browser; }

private:
  QTextBrowser* m_browser;
};

} // namespace foliant
