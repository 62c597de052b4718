#include "platform/print/WatchedPrinter.h"

namespace foliant {

void WatchedPrinter::throwIfStopped() const {
  if (m_watch.stopRequested())
    throw PrintCancelled("The print was cancelled");
}

void WatchedPrinter::beginDoc() {
  throwIfStopped();
  m_printer.beginDoc();
  m_watch.setPage(m_printer.pageNumber());
}

void WatchedPrinter::newPage() {
  throwIfStopped();
  m_printer.newPage();
  m_watch.setPage(m_printer.pageNumber());
}

// A stop asked for while the last page was drawn counts too: the job leaves nothing.
void WatchedPrinter::endDoc() {
  throwIfStopped();
  m_printer.endDoc();
}

} // namespace foliant
