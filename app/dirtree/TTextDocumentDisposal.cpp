/*
 * Frees text documents on one worker thread started on the first call. dispose detaches a document
 * and queues it under the mutex, then wakes the worker, which deletes queued documents outside the
 * lock. The destructor sets the end flag, wakes the worker and joins it once the queue has
 * drained.
 */
#include "app/dirtree/TTextDocumentDisposal.h"

#include "platform/base/ThreadStart.h"

#include <QTextDocument>

namespace foliant {

TTextDocumentDisposal::~TTextDocumentDisposal() {
  {
    const std::lock_guard lock(m_mutex);
    m_ending = true;
  }
  m_wake.notify_one();
  if (m_worker)
    m_worker->join();
}

void TTextDocumentDisposal::dispose(QTextDocument* document) {
  // Of no thread from here on, so that the worker may delete it.
  document->setParent(nullptr);
  document->moveToThread(nullptr);
  {
    const std::lock_guard lock(m_mutex);
    m_queue.push_back(document);
  }
  if (!m_worker)
    m_worker = tryStartThread([this] { run(); });
  if (m_worker) {
    m_wake.notify_one();
    return;
  }
  const std::lock_guard lock(m_mutex);
  for (QTextDocument* waiting : m_queue)
    delete waiting;
  m_queue.clear();
}

void TTextDocumentDisposal::run() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_ending || !m_queue.empty(); });
    // The queue is empty here only when ending, so documents queued before the end are still freed
    // first.
    if (m_queue.empty())
      return;
    QTextDocument* const document = m_queue.front();
    m_queue.pop_front();
    lock.unlock();
    delete document;
    lock.lock();
  }
}

} // namespace foliant
