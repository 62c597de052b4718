#pragma once
// The report preview control: one page of a finished report at a time, centred in a
// scroll area, with the mouse, wheel and keyboard handling and the popup menu of
// TReportPreview. The painted page is kept as one image until the page, the zoom or the
// size changes, so scrolling only copies it.

#include "report/TReportPreview.h"

#include <QAbstractScrollArea>
#include <QImage>

#include <memory>

namespace foliant {

class TGDIPages;

class TReportPreviewView final : public QAbstractScrollArea {
  Q_OBJECT
public:
  // `report` must outlive the control.
  explicit TReportPreviewView(TGDIPages& report, QWidget* parent = nullptr);
  ~TReportPreviewView() override;

  [[nodiscard]] TReportPreview& preview() { return *m_preview; }
  [[nodiscard]] const TReportPreview& preview() const { return *m_preview; }

  // Runs a command of the menu or of a button; a failure (a printer error, say) is shown
  // in a message box.
  void runCommand(int tag);
  // The popup menu at a global position.
  void showPopupMenu(const QPoint& globalPos);
  // The painted page as it stands (rendered now when out of date).
  const QImage& pageImage();

signals:
  void closeRequested();
  void pageChanged();
  void zoomChanged(int zoom, int status);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void previewChanged();
  void syncScrollBars();
  void press(QMouseEvent* event, bool doubleClick);

  std::unique_ptr<TReportPreview> m_preview;
  QImage m_image;
  TReportPreview::PageImageKey m_imageKey;
  bool m_imageValid = false;
  bool m_syncing = false;
  bool m_resyncPending = false;
  int m_wheelRemainder = 0;
};

} // namespace foliant
