#include "output/dirtree/TDirTreeCallWatch.h"

namespace foliant {

TDirTreeCallWatch::Clock::rep TDirTreeCallWatch::begins(const THungCalls::Place& place) {
  m_place = place;
  // Strictly rising: a call given up is known by its own value, never by a later call's.
  Clock::rep now = Clock::now().time_since_epoch().count();
  if (now <= m_lastBegan)
    now = m_lastBegan + 1;
  m_lastBegan = now;
  m_began.store(now, std::memory_order_release);
  return now;
}

void TDirTreeCallWatch::ends(Clock::rep token) {
  Clock::rep began = token;
  if (m_began.compare_exchange_strong(began, kIdle, std::memory_order_acq_rel))
    return;
  // Given up: this thread is no longer the scan's.
  std::unique_lock lock(m_mutex);
  const auto found = m_givenUp.find(token);
  if (found != m_givenUp.end()) {
    m_hungCalls->noteReturned(found->second.place);
    std::unique_ptr<TOpenFolder> inUse = std::move(found->second.inUse);
    m_givenUp.erase(found);
    lock.unlock();
    inUse.reset();
  }
  throw LeftBehind{};
}

std::optional<TDirTreeCallWatch::Clock::time_point> TDirTreeCallWatch::hungAt(std::chrono::nanoseconds limit) const {
  const Clock::rep began = m_began.load(std::memory_order_acquire);
  if (began == kIdle)
    return std::nullopt;
  return Clock::time_point(Clock::duration(began)) + std::chrono::duration_cast<Clock::duration>(limit);
}

bool TDirTreeCallWatch::giveUpIfHung(std::chrono::nanoseconds limit,
                                     const std::function<std::unique_ptr<TOpenFolder>()>& release) {
  Clock::rep began = m_began.load(std::memory_order_acquire);
  if (began == kIdle ||
      Clock::now() < Clock::time_point(Clock::duration(began)) + std::chrono::duration_cast<Clock::duration>(limit))
    return false;
  // Under the lock: the call cannot come back and look for its record before it is made.
  std::lock_guard lock(m_mutex);
  if (!m_began.compare_exchange_strong(began, kIdle, std::memory_order_acq_rel))
    return false; // it returned meanwhile
  m_hungCalls->noteHung(m_place);
  m_givenUp[began] = GivenUp{m_place, release()};
  return true;
}

} // namespace foliant
