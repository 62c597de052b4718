#pragma once
// The print preview window of the staging grid: one page at a time, scaled to the window,
// with Previous, Next, Print and Close; Home and End (with or without Ctrl) turn to the
// first and the last page. Pages are drawn by the grid's print engine on the
// printer's page size, so the preview shows what Print puts on paper.
//
// The window keeps nothing of its own: page, page count and layout live in the
// TGridPrinter, which keeps the layout between pages (turning a page lays out nothing).
// exec() lays the pages out on a worker thread, so a grid of a million rows never holds
// up the window. Each page is shown as soon as the worker has laid it out: the page count
// grows, Next and End go as far as the pages laid out so far, and "Laying out the pages..."
// stands beside the buttons (and on a page not laid out yet) until every page is there;
// only then do the page numbers show the total. End pressed meanwhile turns to the last
// page laid out so far and, when the layout ends, to the last page. Beside the buttons
// "Page N of M" shows the page, with the total once it is known. Closing the window stops
// the worker. A list too wide for a portrait page may be laid out on the page turned on its
// side (TGridPrinter::TurnedPage); its pages are then shown on the paper turned, while the
// printer keeps its orientation.
//
// Print: clears the fast flag, asks for the printer setup (QPrintDialog for a QtPrinter;
// Cancel returns to the preview, silently), stops a layout still running, prints with the
// printer's orientation on a worker thread in the print's own window (TPrintJobDialog:
// the page being printed and a Cancel that stops at the next page, keeping nothing), and
// closes the window when CloseAfterPrint is on and the print was not cancelled, else lays
// the pages out anew. A print error is shown in a message box; the job has been aborted by
// then.

#include "platform/print/Printer.h"

#include <QDialog>
#include <QImage>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

class QLabel;
class QPushButton;

namespace foliant {

class TGridPrinter;
class TPrintJobDialog;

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
  // Called with the print's window before the job starts (tests).
  std::function<void(TPrintJobDialog& job)> PrintJobOpening;

  // Resets to page 1 and the dialog's fast flag, starts laying out the pages on a worker,
  // then runs the window modally.
  int exec() override;
  // The same reset without running modally (for a window shown with show()); the first
  // paint then lays the pages out on the window thread.
  void preparePreview();
  // Lays the pages out on a worker thread; pagesLaidOut() follows on this thread as they
  // come, layoutFinished() at the end.
  void startLayout();
  [[nodiscard]] bool layingOut() const { return m_worker != nullptr; }
  // Changes the page setup while the window is open: stops a layout still running, calls
  // `change` (which may change the grid's page setup or the printer's paper), then lays
  // the pages out anew on a worker.
  void changePageSetup(const std::function<void()>& change);

  [[nodiscard]] int currentPage() const;
  // The pages the window can turn to: those laid out so far while the layout runs.
  [[nodiscard]] int pageCount() const;
  // The current page as the window draws it, into an image of `size`.
  [[nodiscard]] QImage renderPage(const QSize& size);

  [[nodiscard]] QPushButton* previousButton() const { return m_previous; }
  [[nodiscard]] QPushButton* nextButton() const { return m_next; }
  [[nodiscard]] QPushButton* printButton() const { return m_print; }
  [[nodiscard]] QPushButton* closeButton() const { return m_close; }
  [[nodiscard]] QWidget* pageView() const { return m_pageView; }
  // "Laying out the pages..." beside the buttons, shown while the worker lays out.
  [[nodiscard]] QLabel* layoutStatus() const { return m_layoutStatus; }
  // "Page N of M" beside the buttons ("Page N" until the total is known).
  [[nodiscard]] QLabel* pageLabel() const { return m_pageLabel; }

signals:
  void pagesLaidOut(int pages);
  void layoutFinished();
  // A paint drew page `page` (not the waiting text).
  void pageShown(int page);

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

  void placeOnScreen();
  void paintPage(QPainter& painter, const QRect& area);
  void updateButtons();
  void turnTo(int page);
  void showLaidOutPages();
  void finishLayout(unsigned run);
  void stopLayout();

  TGridPrinter& m_grid;
  Printer& m_printer;
  QPushButton* m_previous = nullptr;
  QPushButton* m_next = nullptr;
  QPushButton* m_print = nullptr;
  QPushButton* m_close = nullptr;
  QWidget* m_pageView = nullptr; // a PageView
  QLabel* m_layoutStatus = nullptr;
  QLabel* m_pageLabel = nullptr;
  std::unique_ptr<std::optional<std::thread>> m_worker; // while the pages are laid out (empty: laid out here)
  unsigned m_layoutRun = 0;              // counts the workers started
  std::atomic<bool> m_stopLayout = false;
  std::atomic<bool> m_pagesPosted = false; // news of pages on its way to this thread
  bool m_pageWaiting = false;            // the last paint's page was not laid out yet
  bool m_printing = false;               // a worker prints the grid: no page is drawn
  bool m_followLastPage = false;         // End pressed during the layout
  std::exception_ptr m_layoutError;
  std::optional<PrinterCaps> m_turnedPage; // the printer's page turned, where a wide list may turn
};

} // namespace foliant
