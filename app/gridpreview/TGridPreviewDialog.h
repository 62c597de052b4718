#pragma once
// The print preview window of the staging grid: one page at a time, scaled to the window,
// with Previous, Next, Print and Close; Home and End (with or without Ctrl) turn to the
// first and the last page. Pages are drawn by the grid's print engine on the
// printer's page size, so the preview shows what Print puts on paper.
//
// The window keeps nothing of its own: page, page count and layout live in the
// TGridPrinter, which keeps the layout between pages (turning a page lays out nothing).
// exec() lays the pages out on a worker thread, so a grid of a million rows never holds
// up the window: until the layout is there the page shows "Laying out the pages..." and
// the buttons wait; closing the window waits for the worker.
//
// Print: clears the fast flag, asks for the printer setup (QPrintDialog for a QtPrinter;
// Cancel returns to the preview, silently), prints with the printer's orientation, and
// closes the window when CloseAfterPrint is on. A print error is shown in a message box;
// the job has been aborted by then.

#include <QDialog>
#include <QImage>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class QPushButton;

namespace foliant {

class Printer;
class TGridPrinter;

class TGridPreviewDialog : public QDialog {
  Q_OBJECT

public:
  // `grid` and `printer` must outlive the window.
  TGridPreviewDialog(TGridPrinter& grid, Printer& printer, QWidget* parent = nullptr);
  ~TGridPreviewDialog() override;

  // Options, read when the window opens or prints.
  bool PreviewFast = false;        // skip counting pages (no total in page numbers)
  bool CloseAfterPrint = true;
  bool PrinterSetupDialog = true;  // ask for the printer setup before printing
  bool PrintSelection = false;     // the selection rectangle only
  bool PrintSelectedRows = false;  // the selected rows or columns only
  bool PrintSelectedCols = false;

  // The printer setup step; returns false when the user cancels. Replaceable (tests); the
  // default shows QPrintDialog for a QtPrinter and accepts any other printer as it is.
  std::function<bool(Printer& printer)> PrinterSetup;
  // Shows a print error; replaceable (tests). The default is a warning message box.
  std::function<void(const std::string& message)> ShowError;

  // Resets to page 1 and the dialog's fast flag, starts laying out the pages on a worker,
  // then runs the window modally.
  int exec() override;
  // The same reset without running modally (for a window shown with show()); the first
  // paint then lays the pages out on the window thread.
  void preparePreview();
  // Lays the pages out on a worker thread; layoutFinished() follows on this thread.
  void startLayout();
  [[nodiscard]] bool layingOut() const { return m_worker != nullptr; }

  [[nodiscard]] int currentPage() const;
  [[nodiscard]] int pageCount() const;
  // The current page as the window draws it, into an image of `size`.
  [[nodiscard]] QImage renderPage(const QSize& size);

  [[nodiscard]] QPushButton* previousButton() const { return m_previous; }
  [[nodiscard]] QPushButton* nextButton() const { return m_next; }
  [[nodiscard]] QPushButton* printButton() const { return m_print; }
  [[nodiscard]] QPushButton* closeButton() const { return m_close; }
  [[nodiscard]] QWidget* pageView() const { return m_pageView; }

signals:
  void layoutFinished();

public slots:
  void previousPage();
  void nextPage();
  void firstPage();
  void lastPage();
  void printGrid();

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  class PageView;
  friend class PageView;

  void paintPage(QPainter& painter, const QRect& area);
  void updateButtons();
  void turnTo(int page);
  void finishLayout();

  TGridPrinter& m_grid;
  Printer& m_printer;
  QPushButton* m_previous = nullptr;
  QPushButton* m_next = nullptr;
  QPushButton* m_print = nullptr;
  QPushButton* m_close = nullptr;
  QWidget* m_pageView = nullptr; // a PageView
  std::unique_ptr<std::thread> m_worker; // while the pages are laid out
  std::exception_ptr m_layoutError;
};

} // namespace foliant
