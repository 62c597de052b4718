#include "app/printing/TPrintJobDialog.h"

#include "platform/os/FileCallThread.h"
#include "platform/print/WatchedPrinter.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <optional>
#include <thread>

#include "platform/base/ThreadStart.h"

namespace foliant {
namespace {

// How often the window reads the page the job has come to: often enough to look live,
// rarely enough to cost the job nothing.
constexpr int kProgressIntervalMs = 50;

} // namespace

TPrintJobDialog::TPrintJobDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("PrintJobDialog");
  setWindowTitle(tr("Printing"));
  m_label = new QLabel(tr("Starting the print..."));
  m_label->setObjectName("lblPrintedPage");
  m_bar = new QProgressBar;
  m_bar->setTextVisible(false);
  m_cancel = new QPushButton(tr("Cancel"));
  m_cancel->setObjectName("btnCancelPrint");
  m_cancel->setAutoDefault(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_label);
  layout->addWidget(m_bar);
  layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
  setMinimumWidth(m_label->fontMetrics().horizontalAdvance(tr("Printing page 000000 of 000000")) + 48);
  connect(m_cancel, &QPushButton::clicked, this, &TPrintJobDialog::cancel);
}

TPrintJobDialog::~TPrintJobDialog() = default;

bool TPrintJobDialog::run(Printer& printer, int pageCount, const std::function<void(Printer&)>& print) {
  PrintJobWatch watch;
  m_watch = &watch;
  m_pageCount = pageCount;
  m_shownPage = -1;
  m_jobEnded = false;
  m_bar->setRange(0, pageCount > 0 ? pageCount : 0);
  m_cancel->setEnabled(true);
  std::exception_ptr failure;
  // Without a thread the job prints here, before the dialog shows.
  std::optional<std::thread> worker = startThreadOrRunHere([&] {
    try {
      // A PDF file on a share that stops answering: the Cancel ends the wait for it.
      const ScopedFileCallStop filesStop(watch.stopFlag());
      WatchedPrinter watched(printer, watch);
      print(watched);
    } catch (...) {
      failure = std::current_exception();
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
          m_jobEnded = true;
          done(QDialog::Accepted);
        },
        Qt::QueuedConnection);
  });
  QTimer progress;
  progress.setInterval(kProgressIntervalMs);
  connect(&progress, &QTimer::timeout, this, &TPrintJobDialog::showProgress);
  progress.start();
  // The modal loop ends only when the job has ended; should anything end it sooner, the
  // job is stopped and waited for all the same.
  while (!m_jobEnded) {
    exec();
    if (!m_jobEnded)
      watch.requestStop();
  }
  if (worker)
    worker->join();
  progress.stop();
  m_watch = nullptr;
  if (failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const PrintCancelled&) {
      return false;
    } catch (const FileCallsStopped&) {
      return false;
    }
  }
  return true;
}

void TPrintJobDialog::cancel() {
  if (!m_watch || m_watch->stopRequested())
    return;
  m_watch->requestStop();
  m_cancel->setEnabled(false);
  m_label->setText(tr("Cancelling the print..."));
}

void TPrintJobDialog::reject() { cancel(); }

void TPrintJobDialog::closeEvent(QCloseEvent* event) {
  event->ignore();
  cancel();
}

void TPrintJobDialog::showProgress() {
  if (!m_watch || m_watch->stopRequested())
    return;
  const int page = m_watch->page();
  // A job that counts its pages first (a grid print) says how many once it knows.
  if (m_pageCount == 0 && m_watch->pageCount() > 0) {
    m_pageCount = m_watch->pageCount();
    m_bar->setRange(0, m_pageCount);
    m_shownPage = -1;
  }
  if (page == m_shownPage)
    return;
  m_shownPage = page;
  if (page == 0)
    m_label->setText(tr("Counting the pages..."));
  else if (m_pageCount > 0)
    m_label->setText(tr("Printing page %1 of %2").arg(page).arg(m_pageCount));
  else
    m_label->setText(tr("Printing page %1").arg(page));
  if (m_pageCount > 0)
    m_bar->setValue(std::min(page, m_pageCount));
  emit pageShown(page);
}

} // namespace foliant
