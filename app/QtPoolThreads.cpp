#include "app/QtPoolThreads.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <sys/wait.h>
#include <unistd.h>

namespace foliant {
namespace {

// Enough for Qt's fills, and for a few tasks of the pool that wait on a slow disk without
// holding the drawing up; the rest stays for the program's own threads.
constexpr int kMostPoolThreads = 4;
// Under a limit on the user's processes (threads count as processes), the pool takes at
// most this share of it.
constexpr rlim_t kPoolShareOfProcessLimit = 8;

// How many of `wanted` threads may start now. Under a limit on the user's processes, child
// processes that wait together show it: they count against the same limit as threads.
int threadsToBeHad(int wanted) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NPROC, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return wanted;
  wanted = static_cast<int>(std::clamp<rlim_t>(limit.rlim_cur / kPoolShareOfProcessLimit, 1, wanted));
  // Where the whole system runs fewer threads than the limit leaves room for, the user's
  // cannot reach it: no children to wait for, whose start and end cost the window a few
  // dozen milliseconds on a busy machine.
  struct sysinfo system {};
  if (::sysinfo(&system) == 0 && static_cast<rlim_t>(system.procs) + static_cast<rlim_t>(wanted) < limit.rlim_cur)
    return wanted;
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return 0;
  std::vector<pid_t> children;
  while (static_cast<int>(children.size()) < wanted) {
    const pid_t child = ::fork();
    if (child < 0) break;
    if (child == 0) {
      // Waits until the parent has made all its children, then ends.
      ::close(pipeEnds[1]);
      char byte = 0;
      while (::read(pipeEnds[0], &byte, 1) < 0 && errno == EINTR) {
      }
      ::_exit(0);
    }
    children.push_back(child);
  }
  ::close(pipeEnds[1]);
  ::close(pipeEnds[0]);
  for (const pid_t child : children) {
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  return static_cast<int>(children.size());
}

} // namespace

int KeepQtPoolThreads() {
  QThreadPool* pool = QThreadPool::globalInstance();
  const int threads = threadsToBeHad(std::min(kMostPoolThreads, QThread::idealThreadCount()));
  pool->setExpiryTimeout(-1);
  pool->setMaxThreadCount(std::max(threads, 1));
  // Each task holds its thread until all are started, so that every start makes a thread.
  auto allStarted = std::make_shared<QSemaphore>();
  for (int i = 0; i < threads; ++i) pool->start([allStarted] { allStarted->acquire(); });
  allStarted->release(threads);
  return threads;
}

} // namespace foliant
