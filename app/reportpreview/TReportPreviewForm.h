#pragma once
// The modal preview window: the report's preview control beside a column of buttons made
// from the preview's commands (the same items as its popup menu), and the page label. The
// column scrolls when the window is lower than it.

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;

namespace foliant {

class TGDIPages;
class TReportPreviewView;

class TReportPreviewForm final : public QDialog {
  Q_OBJECT
public:
  static constexpr int kPanelWidth = 128;

  // `report` must outlive the window.
  explicit TReportPreviewForm(TGDIPages& report, QWidget* parent = nullptr);
  ~TReportPreviewForm() override;

  [[nodiscard]] TReportPreviewView& view() { return *m_view; }
  [[nodiscard]] QLabel& pageLabel() { return *m_pageLabel; }
  // The button of a command tag (nullptr when there is none).
  [[nodiscard]] QPushButton* button(int tag) const;

  // Size and place for the screen, as the preview opens: as high as the work area less
  // 64 pixels, as wide as the page's proportions need plus the buttons; maximized when
  // that is wider than the screen.
  void placeOnScreen();

protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void buildButtons(QWidget& panel);
  void fitButtonColumn();
  void buttonClicked(QPushButton& button);
  void pageChanged();

  TGDIPages& m_report;
  QScrollArea* m_panelScroll = nullptr;
  TReportPreviewView* m_view;
  QLabel* m_pageLabel;
  std::vector<QPushButton*> m_buttons;
  bool m_shown = false;
};

} // namespace foliant
