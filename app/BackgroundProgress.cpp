#include "app/BackgroundProgress.h"

#include "app/TForm1.h"
#include "platform/base/ThreadStart.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <exception>
#include <optional>
#include <thread>

namespace foliant {
namespace {

// How often the progress dialog reads how far a background work is: often enough to look
// live, rarely enough to cost the work nothing.
constexpr int kProgressIntervalMs = 50;

// A Cancel on the progress dialog while a background work runs: it asks the work to stop
// and leaves the dialog up until the work has stopped (the dialog's own cancel would hide
// it, and the window would take input while the work still runs). `showing`: the dialog
// is about to be shown, with the button.
class BackgroundCancel {
public:
  BackgroundCancel(QProgressDialog* progress, TBackgroundWork& work, bool showing) : m_progress(progress) {
    if (m_progress == nullptr || !(showing || m_progress->isVisible())) {
      m_progress = nullptr;
      return;
    }
    auto* button = new QPushButton(QObject::tr("Cancel"));
    button->setObjectName("btnCancelOutput");
    m_progress->setCancelButton(button);
    // The dialog ties its signal to its slot by their names.
    QObject::disconnect(m_progress, SIGNAL(canceled()), m_progress, SLOT(cancel()));
    m_stop = QObject::connect(m_progress, &QProgressDialog::canceled, button, [button, &work] {
      work.requestStop();
      button->setEnabled(false);
    });
  }
  ~BackgroundCancel() {
    if (m_progress == nullptr)
      return;
    QObject::disconnect(m_stop);
    m_progress->setCancelButtonText(QString());
    QObject::connect(m_progress, SIGNAL(canceled()), m_progress, SLOT(cancel()));
  }
  BackgroundCancel(const BackgroundCancel&) = delete;
  BackgroundCancel& operator=(const BackgroundCancel&) = delete;

private:
  QProgressDialog* m_progress;
  QMetaObject::Connection m_stop;
};

} // namespace

bool RunInBackgroundWithProgress(TForm1& form, const std::function<void(TBackgroundWork&)>& work,
                                 const TBackgroundProgress& progress) {
  TBackgroundWork state;
  bool ended = false;
  std::exception_ptr failure;
  std::atomic<bool> stopped{false};
  QObject wake;
  // The Cancel is in place before the dialog shows and before the work begins: the dialog
  // shows once, whole, and the Cancel stops the work from its first call on (a save whose
  // first create hangs on a share).
  QProgressDialog* dialog = progress.show ? form.madeProgressDialog() : form.progressDialog();
  std::optional<BackgroundCancel> cancel;
  cancel.emplace(dialog, state, progress.show && !dialog->isVisible());
  if (progress.show && !dialog->isVisible())
    progress.show();
  std::optional<std::thread> worker = tryStartThread([&] {
    try {
      ended = RunWork(work, state);
    } catch (...) {
      failure = std::current_exception();
    }
    stopped = true;
    // Wakes the loop below.
    QMetaObject::invokeMethod(&wake, [] {}, Qt::QueuedConnection);
  });
  if (!worker) {
    cancel.reset();  // nothing to stop: the work runs here
    TBackgroundWork here({progress.started, progress.moved});
    return RunWork(work, here);
  }
  // The progress follows the work from a timer, so that it moves in any event loop.
  int stretch = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, &wake, [&] {
    if (state.stretch() != stretch) {
      stretch = state.stretch();
      if (progress.started)
        progress.started(state.maximum());
    }
    if (progress.moved)
      progress.moved(state.position());
  });
  tick.start(kProgressIntervalMs);
  while (!stopped) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // A close of the window stops the work as Cancel does (a save stuck on a share that
    // does not answer gives its call up), and the window closes once the output has ended.
    if (form.state().CloseRequested && !state.stopRequested())
      state.requestStop();
  }
  tick.stop();
  worker->join();
  if (form.state().CloseRequested) {
    form.state().CloseRequested = false;
    QTimer::singleShot(0, &form, [&form] { form.close(); });
  }
  if (failure)
    std::rethrow_exception(failure);
  return ended;
}

} // namespace foliant
