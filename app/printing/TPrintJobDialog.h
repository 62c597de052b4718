#pragma once
// The window of a running print: the job prints on a worker thread while this window shows
// "Printing page N of M" and a Cancel, so the program's windows keep answering however
// long the job is. Cancel (also Escape and closing the window) stops the job at its next
// page, or at once while its PDF file waits on a disk that does not answer; the printer then
// discards it, so no partial file or job is left. The window stays until the job has stopped.

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace foliant {

class Printer;
class PrintJobWatch;

class TPrintJobDialog final : public QDialog {
  Q_OBJECT
public:
  explicit TPrintJobDialog(QWidget* parent = nullptr);
  ~TPrintJobDialog() override;

  // Runs `print` on a worker thread on a printer standing for `printer`, which neither this
  // thread nor any other may use meanwhile, with this window shown modally. `pageCount` is
  // the number of pages the job prints, 0 when not known beforehand. True when the job
  // ended, false when it was cancelled; a failure of the job is rethrown here.
  bool run(Printer& printer, int pageCount, const std::function<void(Printer&)>& print);

  // Asks the running job to stop.
  void cancel();

  [[nodiscard]] QLabel* pageLabel() const { return m_label; }
  [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }

signals:
  // The window shows that page `page` is being printed.
  void pageShown(int page);

protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

private:
  void showProgress();

  QLabel* m_label = nullptr;
  QProgressBar* m_bar = nullptr;
  QPushButton* m_cancel = nullptr;
  PrintJobWatch* m_watch = nullptr; // while a job runs
  int m_pageCount = 0;
  int m_shownPage = -1;
  bool m_jobEnded = false;
};

} // namespace foliant
