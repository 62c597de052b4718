#include "output/dirtree/TDirTreeScanJob.h"

#include <exception>
#include <utility>

namespace foliant {

TDirTreeScanJob::TDirTreeScanJob(TDirTreeScanOptions options, std::shared_ptr<IFolderReader> reader) {
  m_worker = std::thread([this, options = std::move(options), reader = std::move(reader)]() mutable {
    try {
      m_result = TDirTreeScanner(std::move(options), std::move(reader)).run(m_stop);
    } catch (...) {
      // Out of memory or too many entries: handed to the window's thread with the result.
      m_error = std::current_exception();
    }
    m_finished.store(true, std::memory_order_release);
  });
}

TDirTreeScanJob::~TDirTreeScanJob() {
  stop();
  if (m_worker.joinable())
    m_worker.join();
}

TDirTreeScanResult TDirTreeScanJob::take() {
  if (m_worker.joinable())
    m_worker.join();
  if (m_error)
    std::rethrow_exception(std::exchange(m_error, nullptr));
  return std::move(m_result);
}

} // namespace foliant
