#pragma once
// The file search's calls that hung (past their limit, not returned), counted by where they
// hang: a device, or a start folder whose device is not known before it is opened. A thread
// stuck in such a call is left behind with its descriptors; so that listing a dead share
// again and again does not pile them up, a place that holds `bound` hung calls is not asked
// again (its calls fail at once with ETIMEDOUT) until one of them returns. Other places are
// not touched: a healthy device still lists fully.

#include <atomic>
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace foliant {

class THungCalls {
public:
  // Where a call runs: the device of the folder it works in, or, for the opening of a start
  // folder, its path.
  struct Place {
    std::uint64_t device = 0;
    std::string startFolder;  // empty when the device is known
    friend auto operator<=>(const Place&, const Place&) = default;
  };

  // A listing's workers all stuck on one share, and as many again in their place: room for
  // the healthy folders of a share where only some folders hang.
  static constexpr unsigned kDefaultBound = 8;
  explicit THungCalls(unsigned bound = kDefaultBound) : m_bound(bound) {}

  // The searches' own, shared by every search of the process.
  static std::shared_ptr<THungCalls> processWide();

  // False when `place` holds the bound of hung calls: the caller does not make its call.
  [[nodiscard]] bool admits(const Place& place) const;
  void noteHung(const Place& place);
  void noteReturned(const Place& place);
  [[nodiscard]] unsigned hungAt(const Place& place) const;
  [[nodiscard]] unsigned bound() const { return m_bound; }

private:
  const unsigned m_bound;
  mutable std::mutex m_mutex;
  std::map<Place, unsigned> m_hung;
  std::atomic<unsigned> m_total{0};  // lets the common case (nothing hung) skip the lock
};

} // namespace foliant
