#include "app/gridpreview/TGridPreviewDialog.h"

#include "app/gridpreview/PrinterDialogs.h"
#include "app/printing/TPrintJobDialog.h"

#include "gridout/TCellGrid.h"
#include "gridout/print/TGridPrinter.h"
#include "platform/base/ThreadStart.h"
#include "platform/gfx/MeasuringCanvas.h"
#include "platform/gfx/qt/QPainterCanvas.h"
#include "platform/print/Printer.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace foliant {
namespace {

const char* const kLayingOutText = "Laying out the pages...";
// What the window manager's frame takes around the window.
constexpr QSize kFrameRoom(16, 48);

} // namespace

class TGridPreviewDialog::PageView final : public QWidget {
public:
  explicit PageView(TGridPreviewDialog& owner) : QWidget(&owner), m_owner(owner) {
    setObjectName("PaintBox");
    setMinimumSize(100, 100);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (m_owner.m_printing) {
      painter.fillRect(rect(), Qt::white);
      return;
    }
    m_owner.paintPage(painter, rect());
    m_owner.updateButtons();
  }

private:
  TGridPreviewDialog& m_owner;
};

TGridPreviewDialog::TGridPreviewDialog(TGridPrinter& grid, Printer& printer, QWidget* parent)
    : QDialog(parent), m_grid(grid), m_printer(printer) {
  setWindowTitle("Preview");
  placeOnScreen();
  m_previous = new QPushButton("Previous", this);
  m_next = new QPushButton("Next", this);
  m_print = new QPushButton("Print", this);
  m_close = new QPushButton("Close", this);
  m_pageView = new PageView(*this);
  m_layoutStatus = new QLabel(kLayingOutText, this);
  m_layoutStatus->setVisible(false);
  m_pageLabel = new QLabel(this);
  m_pageLabel->setObjectName("lblPage");
  // Room for the longest page numbers from the start: the buttons stay where they are.
  m_pageLabel->setMinimumWidth(m_pageLabel->fontMetrics().horizontalAdvance(tr("Page %1 of %2").arg(99999).arg(99999)));
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {m_previous, m_next, m_print, m_close}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addWidget(m_pageLabel);
  buttons->addWidget(m_layoutStatus);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(m_pageView, 1);
  connect(m_previous, &QPushButton::clicked, this, &TGridPreviewDialog::previousPage);
  connect(m_next, &QPushButton::clicked, this, &TGridPreviewDialog::nextPage);
  connect(m_print, &QPushButton::clicked, this, &TGridPreviewDialog::printGrid);
  connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
  PrinterSetup = [this](Printer& p) { return showPrintDialog(p, this); };
  ShowError = [this](const std::string& message) {
    QMessageBox::warning(this, windowTitle(), QString::fromStdString(message));
  };
}

TGridPreviewDialog::~TGridPreviewDialog() { stopLayout(); }

// 400 x 650 at (100, 100) of the screen's available area, within it: a small screen or a
// large scale factor leaves less room than that (the frame's room kept).
void TGridPreviewDialog::placeOnScreen() {
  const QScreen* shownOn = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  const QRect room = shownOn != nullptr ? shownOn->availableGeometry() : QRect(0, 0, 1024, 768);
  const QSize size = QSize(400, 650).boundedTo((room.size() - kFrameRoom).expandedTo(QSize(200, 200)));
  const int left = std::min(room.left() + 100, room.right() + 1 - kFrameRoom.width() - size.width());
  const int top = std::min(room.top() + 100, room.bottom() + 1 - kFrameRoom.height() - size.height());
  setGeometry(QRect(QPoint(std::max(left, room.left()), std::max(top, room.top())), size));
}

void TGridPreviewDialog::preparePreview() {
  m_grid.SetPreviewPage(1);
  m_grid.SetFast(PreviewFast);
  // The grid was filled anew for this preview: its old layout does not count.
  m_grid.InvalidateLayout();
  updateButtons();
}

int TGridPreviewDialog::exec() {
  preparePreview();
  startLayout();
  const int result = QDialog::exec();
  stopLayout(); // closed before the layout was done
  return result;
}

void TGridPreviewDialog::startLayout() {
  if (m_worker)
    return;
  const PrinterCaps caps = m_printer.caps();
  m_turnedPage = m_grid.TurnedPage(m_printer);
  m_grid.SetPreviewTurnedPage(m_turnedPage ? m_turnedPage->pageRect() : Rect{});
  m_layoutError = nullptr;
  m_stopLayout = false;
  m_pagesPosted = false;
  const unsigned run = ++m_layoutRun;
  // Without a thread the pages are laid out here; they show when the window turns next.
  m_worker = std::make_unique<std::optional<std::thread>>();
  *m_worker = startThreadOrRunHere([this, caps, run] {
    try {
      MeasuringCanvas canvas(caps.device());
      m_grid.LayOutPreview(canvas, caps.pageRect(), [this](int) {
        // One piece of news at a time: the window reads the count when it gets to it.
        if (!m_pagesPosted.exchange(true))
          QMetaObject::invokeMethod(this, [this] { showLaidOutPages(); }, Qt::QueuedConnection);
        return !m_stopLayout;
      });
    } catch (...) {
      m_layoutError = std::current_exception();
    }
    QMetaObject::invokeMethod(this, [this, run] { finishLayout(run); }, Qt::QueuedConnection);
  });
  m_layoutStatus->setVisible(true);
  updateButtons();
}

void TGridPreviewDialog::showLaidOutPages() {
  m_pagesPosted = false;
  if (!layingOut())
    return;
  const int pages = m_grid.PreviewPagesLaidOut();
  // Pages already shown do not change as more come: only a page that was waiting is drawn.
  if (m_pageWaiting && m_grid.FromPage() <= pages)
    m_pageView->update();
  updateButtons();
  emit pagesLaidOut(pages);
}

// Joins the worker `run` once it has ended; a later worker's news is its own.
void TGridPreviewDialog::finishLayout(unsigned run) {
  if (!m_worker || run != m_layoutRun)
    return;
  if (*m_worker)
    (*m_worker)->join();
  m_worker.reset();
  m_layoutStatus->setVisible(false);
  // End pressed while the pages came meant the last page: it is known now.
  if (m_followLastPage && !m_layoutError && m_grid.PreviewLayoutComplete())
    turnTo(pageCount());
  m_followLastPage = false;
  // A failed layout is laid out again by the paint, which shows the error on the page.
  if (m_layoutError)
    m_grid.InvalidateLayout();
  // The page numbers now show the total.
  m_pageView->update();
  updateButtons();
  emit layoutFinished();
}

void TGridPreviewDialog::stopLayout() {
  if (!m_worker)
    return;
  m_stopLayout = true;
  finishLayout(m_layoutRun);
}

void TGridPreviewDialog::changePageSetup(const std::function<void()>& change) {
  // Invalidating stops the worker at its next page; it reads the page setup until then.
  m_grid.InvalidateLayout();
  stopLayout();
  change();
  m_grid.InvalidateLayout();
  startLayout();
  m_pageView->update();
}

int TGridPreviewDialog::currentPage() const { return m_grid.FromPage(); }

int TGridPreviewDialog::pageCount() const {
  // A fast preview counts no pages: the count stays that of the last full one. Before a
  // layout is kept again (the grid changed), the count is that of the last paint.
  if (m_grid.Fast())
    return m_grid.PrintPageCount();
  const int laidOut = m_grid.PreviewPagesLaidOut();
  return laidOut > 0 || layingOut() ? laidOut : m_grid.PrintPageCount();
}

void TGridPreviewDialog::paintPage(QPainter& painter, const QRect& area) {
  painter.fillRect(area, Qt::white);
  m_pageWaiting = layingOut() && m_grid.FromPage() > m_grid.PreviewPagesLaidOut();
  if (m_pageWaiting) {
    painter.drawText(area, Qt::AlignCenter, kLayingOutText);
    return;
  }
  const PrinterCaps upright = m_printer.caps();
  // A wide list laid out on the turned page is shown on the paper turned.
  const bool turned = m_turnedPage && m_grid.PreviewPageTurned();
  const PrinterCaps caps = turned ? *m_turnedPage : upright;
  const Rect paper = caps.paperRect();
  if (paper.width() <= 0 || paper.height() <= 0 || area.isEmpty())
    return;
  // The paper scaled into the box, centred; the page canvas starts at the printable corner.
  const double scale = std::min(double(area.width()) / paper.width(), double(area.height()) / paper.height());
  const double left = area.left() + (area.width() - paper.width() * scale) / 2;
  const double top = area.top() + (area.height() - paper.height() * scale) / 2;
  painter.save();
  painter.setPen(QPen(Qt::gray, 0));
  painter.drawRect(QRectF(left, top, paper.width() * scale, paper.height() * scale));
  painter.translate(left - paper.left * scale, top - paper.top * scale);
  painter.scale(scale, scale);
  try {
    QPainterCanvas canvas(painter, caps.device());
    if (PrintSelectedRows || PrintSelectedCols)
      m_grid.DrawPreviewPageSelectedRowsCols(canvas, upright.pageRect());
    else if (PrintSelection)
      m_grid.DrawPreviewPageSelection(canvas, upright.pageRect());
    else
      m_grid.DrawPreviewPage(canvas, upright.pageRect());
    // Laid out only now (a fast preview, say), the page turned: it is shown again on its paper.
    if (m_turnedPage && m_grid.PreviewPageTurned() != turned)
      m_pageView->update();
    emit pageShown(m_grid.FromPage());
  } catch (const std::exception& e) {
    painter.resetTransform();
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, QString::fromStdString(e.what()));
  }
  painter.restore();
}

QImage TGridPreviewDialog::renderPage(const QSize& size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintPage(painter, QRect(QPoint(0, 0), size));
  }
  updateButtons();
  return image;
}

void TGridPreviewDialog::updateButtons() {
  m_print->setEnabled(true);
  const int count = pageCount();
  // While the layout runs the page may still come; after it, the last page is the limit.
  if (!layingOut() && count > 0 && m_grid.FromPage() > count)
    turnTo(count);
  m_previous->setEnabled(m_grid.FromPage() > 1);
  m_next->setEnabled(m_grid.FromPage() < count);
  // The total once every page is laid out and counted.
  const bool totalKnown = !layingOut() && !m_grid.Fast() && count > 0;
  m_pageLabel->setText(totalKnown ? tr("Page %1 of %2").arg(m_grid.FromPage()).arg(count)
                                  : tr("Page %1").arg(m_grid.FromPage()));
}

void TGridPreviewDialog::turnTo(int page) {
  m_grid.SetPreviewPage(std::clamp(page, 1, std::max(1, pageCount())));
  m_pageView->update();
}

void TGridPreviewDialog::previousPage() {
  m_followLastPage = false;
  turnTo(m_grid.FromPage() - 1);
  updateButtons();
}

void TGridPreviewDialog::nextPage() {
  m_followLastPage = false;
  turnTo(m_grid.FromPage() + 1);
  updateButtons();
}

void TGridPreviewDialog::firstPage() {
  m_followLastPage = false;
  turnTo(1);
  updateButtons();
}

void TGridPreviewDialog::lastPage() {
  m_followLastPage = layingOut();
  turnTo(pageCount());
  updateButtons();
}

void TGridPreviewDialog::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
  case Qt::Key_Home: firstPage(); return;
  case Qt::Key_End: lastPage(); return;
  default: QDialog::keyPressEvent(event);
  }
}

void TGridPreviewDialog::printGrid() {
  const int shown = m_grid.FromPage();
  m_grid.SetFast(false);
  m_grid.SetPreviewPage(-1);
  if (PrinterSetupDialog && PrinterSetup && !PrinterSetup(m_printer)) {
    m_grid.SetPreviewPage(shown);
    return;
  }
  // The print lays the pages out again on this thread, for the printer's paper.
  stopLayout();
  TPrintSettings& settings = m_grid.Grid().PrintSettings();
  const TPrintOrientation savedOrientation = settings.Orientation;
  if (PrinterSetupDialog)
    settings.Orientation = m_printer.orientation() == PrinterOrientation::Landscape ? poLandscape : poPortrait;
  bool printed = false;
  const auto print = [this](Printer& printer) {
    if (PrintSelectedRows || PrintSelectedCols)
      m_grid.PrintGridSelectedRowsCols(printer);
    else if (PrintSelection)
      m_grid.PrintGridSelection(printer);
    else
      m_grid.PrintGrid(printer);
  };
  // The grid prints on a worker: meanwhile this window draws no page of it.
  m_printing = true;
  m_pageView->update();
  try {
    TPrintJobDialog job(this);
    if (PrintJobOpening)
      PrintJobOpening(job);
    printed = job.run(m_printer, 0, print);
  } catch (const std::exception& e) {
    if (ShowError)
      ShowError(e.what());
  }
  m_printing = false;
  settings.Orientation = savedOrientation;
  m_grid.InvalidateLayout();
  if (printed && CloseAfterPrint) {
    accept();
    return;
  }
  // The paper may have changed in the setup: the preview is laid out anew.
  m_grid.SetPreviewPage(std::max(shown, 1));
  startLayout();
  m_pageView->update();
}

} // namespace foliant
