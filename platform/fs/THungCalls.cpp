/*
 * Keeps a count of hung calls per place under a mutex, with an atomic total that lets admits()
 * skip the lock while nothing hangs anywhere.
 */
#include "platform/fs/THungCalls.h"

namespace foliant {

std::shared_ptr<THungCalls> THungCalls::processWide() {
  static const std::shared_ptr<THungCalls> calls = std::make_shared<THungCalls>();
  return calls;
}

bool THungCalls::admits(const Place& place) const {
  if (m_total.load(std::memory_order_acquire) == 0) return true;
  return hungAt(place) < m_bound;
}

void THungCalls::noteHung(const Place& place) {
  std::lock_guard lock(m_mutex);
  ++m_hung[place];
  m_total.fetch_add(1, std::memory_order_release);
}

void THungCalls::noteReturned(const Place& place) {
  std::lock_guard lock(m_mutex);
  const auto found = m_hung.find(place);
  // A return at a place never noted hung changes nothing; a count that reaches zero is erased, so
  // the map holds only places that still have hung calls.
  if (found == m_hung.end()) return;
  if (--found->second == 0) m_hung.erase(found);
  m_total.fetch_sub(1, std::memory_order_release);
}

unsigned THungCalls::hungAt(const Place& place) const {
  std::lock_guard lock(m_mutex);
  const auto found = m_hung.find(place);
  return found == m_hung.end() ? 0 : found->second;
}

} // namespace foliant
