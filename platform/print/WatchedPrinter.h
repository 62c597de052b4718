#pragma once
// A print job that runs on another thread than the window that started it: the window
// reads which page is being printed and may ask the job to stop. The job prints on a
// WatchedPrinter over the real printer, which notes each page it starts and, once asked to
// stop, throws PrintCancelled at the next page or at the end of the job; print code answers
// that as any failure, with abort(), so nothing of the job is kept.

#include "platform/print/Printer.h"

#include <atomic>

namespace foliant {

// Shared between the job's thread and the window's; every member may be called from either.
class PrintJobWatch {
public:
  void requestStop() noexcept { m_stop = true; }
  [[nodiscard]] bool stopRequested() const noexcept { return m_stop; }
  // For ScopedFileCallStop: the job's saves end when it is asked to stop.
  [[nodiscard]] const std::atomic<bool>& stopFlag() const noexcept { return m_stop; }
  // The 1-based page being printed; 0 before the first.
  [[nodiscard]] int page() const noexcept { return m_page; }
  void setPage(int page) noexcept { m_page = page; }
  // The pages the job prints, once it has said so; 0 until then.
  [[nodiscard]] int pageCount() const noexcept { return m_pageCount; }
  void setPageCount(int pages) noexcept { m_pageCount = pages; }

private:
  std::atomic<bool> m_stop = false;
  std::atomic<int> m_page = 0;
  std::atomic<int> m_pageCount = 0;
};

class WatchedPrinter final : public Printer {
public:
  // `printer` and `watch` must outlive this.
  WatchedPrinter(Printer& printer, PrintJobWatch& watch) : m_printer(printer), m_watch(watch) {}

  [[nodiscard]] std::string name() const override { return m_printer.name(); }
  [[nodiscard]] PrinterCaps caps() const override { return m_printer.caps(); }
  void setOrientation(PrinterOrientation orientation) override { m_printer.setOrientation(orientation); }
  [[nodiscard]] PrinterOrientation orientation() const override { return m_printer.orientation(); }
  void setPaperSize(PaperSize paper) override { m_printer.setPaperSize(paper); }
  void setJobName(const std::string& name) override { m_printer.setJobName(name); }
  [[nodiscard]] std::string jobName() const override { return m_printer.jobName(); }

  void beginDoc() override;
  void newPage() override;
  void endDoc() override;
  void abort() override { m_printer.abort(); }
  [[nodiscard]] bool printing() const override { return m_printer.printing(); }
  [[nodiscard]] int pageNumber() const override { return m_printer.pageNumber(); }
  Canvas& canvas() override { return m_printer.canvas(); }
  void drawPage(const EmfReader& page, const Rect& target) override { m_printer.drawPage(page, target); }
  [[nodiscard]] bool stopRequested() const override { return m_watch.stopRequested(); }
  void announcePageCount(int pages) override { m_watch.setPageCount(pages); }

private:
  void throwIfStopped() const;

  Printer& m_printer;
  PrintJobWatch& m_watch;
};

} // namespace foliant
