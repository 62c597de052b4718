#pragma once
// Documents the window no longer shows, freed on a worker: a document of 10^6 lines takes
// a tenth of a second and more to free, which on the window's thread held every repaint.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

class QTextDocument;

namespace foliant {

class TTextDocumentDisposal {
public:
  TTextDocumentDisposal() = default;
  // Waits for the documents still being freed.
  ~TTextDocumentDisposal();
  TTextDocumentDisposal(const TTextDocumentDisposal&) = delete;
  TTextDocumentDisposal& operator=(const TTextDocumentDisposal&) = delete;

  // Takes `document` (of this thread, shown nowhere any more) and frees it on the worker;
  // here when no thread could be started.
  void dispose(QTextDocument* document);

private:
  void run();

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<QTextDocument*> m_queue;
  bool m_ending = false;
  std::optional<std::thread> m_worker;
};

} // namespace foliant
