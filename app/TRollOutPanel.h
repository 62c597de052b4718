#pragma once
// A titled panel whose content can be collapsed to its title bar.

#include <QWidget>

class QToolButton;
class QVBoxLayout;

namespace foliant {

class TRollOutPanel : public QWidget {
  Q_OBJECT
public:
  explicit TRollOutPanel(const QString& caption, QWidget* parent = nullptr);

  [[nodiscard]] QString caption() const;
  [[nodiscard]] bool collapsed() const { return m_collapsed; }
  void setCollapsed(bool collapsed);
  // Holds the panel's controls.
  [[nodiscard]] QVBoxLayout* contentLayout() const { return m_contentLayout; }

signals:
  void collapsedChanged(bool collapsed);

private:
  QToolButton* m_header;
  QWidget* m_content;
  QVBoxLayout* m_contentLayout;
  bool m_collapsed = false;
};

} // namespace foliant
