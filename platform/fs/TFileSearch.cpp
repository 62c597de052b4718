#include "platform/fs/TFileSearch.h"

#include <algorithm>
#include <thread>

#include "platform/fs/TPosixFolderReader.h"
#include "platform/fs/TSearchRun.h"

namespace foliant {

TFileSearch::TFileSearch(ISearchConsumer& consumer) : TFileSearch(consumer, Config{}) {}

TFileSearch::TFileSearch(ISearchConsumer& consumer, Config config)
    : m_consumer(consumer), m_config(std::move(config)) {
  if (!m_config.reader) m_config.reader = posixFolderReader();
  if (!m_config.hungCalls) m_config.hungCalls = THungCalls::processWide();
  if (m_config.workers == 0) {
    m_config.workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  }
}

TFileSearch::~TFileSearch() { stop(); }

std::uint64_t TFileSearch::start(TSearchOptions options) {
  stop();
  m_lastOptions = options;
  ++m_generation;
  m_run = std::make_shared<TSearchRun>(std::move(options), m_generation, m_consumer,
                                       m_config.reader, m_config.workers,
                                       m_config.batchInterval, m_config.hungCallLimit,
                                       m_config.hungCalls);
  m_run->start();
  return m_generation;
}

std::uint64_t TFileSearch::refresh() { return start(m_lastOptions); }

void TFileSearch::stop() {
  if (!m_run) return;
  m_run->cancel();
  // Called from inside a consumer callback the delivery thread cannot wait for itself; the
  // run then finishes on its own and is joined by the next start or the destructor.
  if (m_run->onDeliveryThread()) return;
  (void)m_run->finish(kStopWait);
  m_run.reset();
}

std::uint64_t TFileSearch::generation() const { return m_generation; }

bool TFileSearch::running() const { return m_run && !m_run->ended(); }

} // namespace foliant
