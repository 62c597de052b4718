#include "output/dirtree/TDirTreeScanJob.h"

#include "platform/base/ThreadStart.h"

#include <exception>
#include <system_error>
#include <utility>

namespace foliant {

TDirTreeScanJob::TDirTreeScanJob(TDirTreeScanOptions options, std::shared_ptr<IFolderReader> reader) {
  auto worker = tryStartThread([this, options = std::move(options), reader = std::move(reader)]() mutable {
    try {
      m_result = TDirTreeScanner(std::move(options), std::move(reader)).run(m_stop);
    } catch (...) {
      // Out of memory or too many entries: handed to the window's thread with the result.
      m_error = std::current_exception();
    }
    m_finished.store(true, std::memory_order_release);
  });
  if (worker) {
    m_worker = std::move(*worker);
    return;
  }
  // The scan would hold the window: the process is out of threads, said as the failure.
  m_error = std::make_exception_ptr(std::system_error(EAGAIN, std::generic_category(), "starting the folder scan"));
  m_finished.store(true, std::memory_order_release);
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
