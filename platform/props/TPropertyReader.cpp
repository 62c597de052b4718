#include "platform/props/TPropertyReader.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

#include <unistd.h>

#include "platform/base/ThreadStart.h"
#include "platform/props/TDeviceHealth.h"
#include "platform/props/TGeneralPropertyProvider.h"
#include "platform/props/TLibraryPropertyProvider.h"
#include "platform/props/TPropertyCache.h"
#include "platform/props/TShortNameProvider.h"

namespace foliant {
namespace {

// The share of a file's wall-clock time kept for giving its read up (a helper killed) and
// handing the values to the owner: 200 ms of 3 s.
constexpr int kHandOverShare = 15;

} // namespace

struct TPropertyReader::State : std::enable_shared_from_this<State> {
  struct Job {
    std::uint64_t ticket;
    Request request;
    TReadBudget::Clock::time_point handedIn;
  };
  // What a worker thread is on, for the watch.
  struct Slot {
    bool busy = false;
    bool abandoned = false;  // left behind: it delivers nothing when it comes back
    std::uint64_t ticket = 0;
    std::uint32_t entry = 0;
    TReadBudget::Clock::time_point giveUpAt{};
    pid_t thread = 0;
    const std::string* path = nullptr;  // the file's, while busy
    std::uint64_t stuckOn = 0;  // left behind in a call on this device
  };
  // Threads stuck in calls that never return cost little, but not nothing: past this many,
  // stuck workers are no longer replaced (the watch then gives up what waits).
  static constexpr unsigned kMaxAbandoned = 64;

  State(Providers providers, Notify notify, const Config& config)
      : providers(std::move(providers)),
        notify(std::move(notify)),
        mime(config.mime != nullptr ? *config.mime : TMimeDatabase::system()),
        budgetBytes(config.budgetBytes),
        budgetTime(config.budgetTime),
        files(new std::atomic<std::uint64_t>[this->providers.size()]),
        busyNs(new std::atomic<std::uint64_t>[this->providers.size()]) {
    for (std::size_t i = 0; i < this->providers.size(); ++i) {
      files[i] = 0;
      busyNs[i] = 0;
    }
  }

  void work(std::size_t slot);
  void watch();
  // A new worker on a slot of its own (with the lock held); false when none could start.
  bool startWorker();
  Result readOne(const Job& job, const std::vector<TPropertyKey>& keys, TReadBudget::Clock::time_point waitBegan);
  void deliver(std::uint64_t ticket, Result result);

  const Providers providers;
  const Notify notify;
  const TMimeDatabase& mime;
  const std::uint64_t budgetBytes;
  const TReadBudget::Clock::duration budgetTime;
  TPropertyCache cache;

  mutable std::mutex lock;
  std::condition_variable wake;
  std::condition_variable workerLeft;
  std::deque<Job> queue;
  std::vector<TPropertyKey> workerKeys;  // guarded by lock
  std::vector<Result> results;
  unsigned running = 0;  // workers not yet returned; guarded by lock
  std::deque<Slot> slots;  // one per worker ever started; guarded by lock
  unsigned abandoned = 0;  // slots left behind or never started; guarded by lock
  std::condition_variable watchWake;
  // The watch waits with no deadline to look at: the next file a worker takes wakes it.
  // Otherwise it wakes at its deadline anyway, and workers leave it be. Guarded by lock.
  bool watchWaitsForWork = false;
  // Requests waiting or being read; read without the lock so that the window never waits
  // for a worker to ask whether work remains.
  std::atomic<std::uint64_t> pending{0};
  bool notified = false;
  // Set once, by the owner's destructor; the read budgets watch it.
  std::atomic<bool> stopping{false};
  // Held while the owner is told of results, so that nothing is told after the destructor.
  std::mutex notifying;
  std::atomic<std::uint64_t> ticket{0};
  std::unique_ptr<std::atomic<std::uint64_t>[]> files;
  std::unique_ptr<std::atomic<std::uint64_t>[]> busyNs;
};

TPropertyReader::TPropertyReader(Providers providers, Notify notify, Config config)
    : m_state(std::make_shared<State>(std::move(providers), std::move(notify), config)) {
  unsigned workers = config.workers;
  // One core stays free for the user-interface thread.
  if (workers == 0) workers = std::clamp(std::thread::hardware_concurrency(), 2u, 9u) - 1;
  m_state->running = workers;
  m_state->slots.resize(workers);
  for (unsigned i = 0; i < workers; ++i) {
    // Each worker keeps the state alive: one still inside a library call at close outlives us.
    m_workers.emplace_back([state = m_state, i] { state->work(i); });
  }
  if (auto watch = tryStartThread([state = m_state] { state->watch(); })) m_watch = std::move(*watch);
}

TPropertyReader::~TPropertyReader() { stopWorkers(); }

void TPropertyReader::stopWorkers() {
  State& s = *m_state;
  std::unique_lock lock(s.lock);
  s.stopping = true;
  s.pending -= s.queue.size();
  s.queue.clear();
  s.wake.notify_all();
  s.watchWake.notify_all();
  // A worker reading a file sees the stop at its budget's next check; one stuck where no
  // check comes is left to finish alone rather than holding up the window's close.
  const bool allLeft = s.workerLeft.wait_for(lock, kStopWait, [&s] { return s.running == 0; });
  lock.unlock();
  if (m_watch.joinable()) m_watch.join();  // it waits on nothing but the lock
  for (std::thread& t : m_workers) {
    if (allLeft) t.join();
    else t.detach();
  }
  const std::lock_guard quiet(s.notifying);  // a notification under way ends first
}

std::uint64_t TPropertyReader::ticket() const { return m_state->ticket.load(); }

void TPropertyReader::clearCache() { m_state->cache.clear(); }

std::uint64_t TPropertyReader::restart(std::vector<TPropertyKey> keys) {
  State& s = *m_state;
  std::lock_guard lock(s.lock);
  s.pending -= s.queue.size();
  s.queue.clear();
  s.results.clear();
  s.notified = false;
  m_keys = keys;
  s.workerKeys = std::move(keys);
  return ++s.ticket;
}

void TPropertyReader::submit(std::vector<Request> requests) {
  if (requests.empty()) return;
  State& s = *m_state;
  bool wakeWatch = false;
  {
    std::lock_guard lock(s.lock);
    if (s.workerKeys.empty()) return;
    const std::uint64_t ticket = s.ticket.load();
    const auto now = TReadBudget::Clock::now();
    for (Request& r : requests) s.queue.push_back({ticket, std::move(r), now});
    s.pending += requests.size();
    wakeWatch = std::exchange(s.watchWaitsForWork, false);  // with every worker stuck, it gives these up
  }
  s.wake.notify_all();
  if (wakeWatch) s.watchWake.notify_one();
}

bool TPropertyReader::trySubmit(std::vector<Request>& requests) {
  State& s = *m_state;
  bool wakeWatch = false;
  {
    std::unique_lock lock(s.lock, std::try_to_lock);
    if (!lock.owns_lock()) return false;
    if (!s.workerKeys.empty()) {
      const std::uint64_t ticket = s.ticket.load();
      const auto now = TReadBudget::Clock::now();
      for (Request& r : requests) s.queue.push_back({ticket, std::move(r), now});
      s.pending += requests.size();
      wakeWatch = std::exchange(s.watchWaitsForWork, false);
    }
  }
  requests.clear();
  s.wake.notify_all();
  if (wakeWatch) s.watchWake.notify_one();
  return true;
}

bool TPropertyReader::tryTakeResults(std::vector<Result>& out) {
  State& s = *m_state;
  std::unique_lock lock(s.lock, std::try_to_lock);
  if (!lock.owns_lock()) return false;
  s.notified = false;
  out = std::exchange(s.results, {});
  return true;
}

std::vector<TPropertyReader::Result> TPropertyReader::takeResults() {
  State& s = *m_state;
  std::lock_guard lock(s.lock);
  s.notified = false;
  return std::exchange(s.results, {});
}

bool TPropertyReader::idle() const { return m_state->pending.load() == 0; }

bool TPropertyReader::settled() const {
  const State& s = *m_state;
  std::lock_guard lock(s.lock);
  return s.pending.load() == 0 && s.results.empty();
}

std::vector<TPropertyReader::ProviderStats> TPropertyReader::stats() const {
  const State& s = *m_state;
  std::vector<ProviderStats> out;
  for (std::size_t i = 0; i < s.providers.size(); ++i) {
    out.push_back({std::string(s.providers[i]->name()), s.files[i].load(), s.busyNs[i].load()});
  }
  return out;
}

void TPropertyReader::State::work(std::size_t slot) {
  // The user waits for a file from when it was handed in or, when every worker was busy
  // then, from when this one came free: its deadline counts from there, a reader's start
  // included.
  auto freeSince = TReadBudget::Clock::now();
  {
    std::lock_guard guard(lock);
    slots[slot].thread = ::gettid();
  }
  for (;;) {
    Job job;
    std::vector<TPropertyKey> keys;
    TReadBudget::Clock::time_point waitBegan;
    bool wakeWatch = false;
    {
      std::unique_lock guard(lock);
      wake.wait(guard, [this] { return stopping || !queue.empty(); });
      if (stopping) {
        --running;
        workerLeft.notify_all();
        return;
      }
      job = std::move(queue.front());
      queue.pop_front();
      keys = workerKeys;
      waitBegan = std::max(job.handedIn, freeSince);
      Slot& mine = slots[slot];
      mine.busy = true;
      mine.ticket = job.ticket;
      mine.entry = job.request.entry;
      mine.giveUpAt = TReadBudget::waitDeadlineFrom(waitBegan, budgetTime);
      mine.path = &job.request.path;
      wakeWatch = std::exchange(watchWaitsForWork, false);
    }
    if (wakeWatch) watchWake.notify_one();
    Result result = readOne(job, keys, waitBegan);
    {
      std::lock_guard guard(lock);
      Slot& mine = slots[slot];
      if (mine.abandoned) {
        // The watch delivered the file without values and put a worker in our place.
        if (mine.stuckOn != 0) TDeviceHealth::session().returnedLate(mine.stuckOn);
        --running;
        workerLeft.notify_all();
        return;
      }
      mine.busy = false;
    }
    deliver(job.ticket, std::move(result));
    freeSince = TReadBudget::Clock::now();
  }
}

bool TPropertyReader::State::startWorker() {
  slots.emplace_back();
  const std::size_t slot = slots.size() - 1;
  auto worker = tryStartThread([state = shared_from_this(), slot] { state->work(slot); });
  if (!worker) {
    slots.back().abandoned = true;
    ++abandoned;
    return false;
  }
  ++running;
  worker->detach();  // it holds the state; the owner waits for `running`, not for it
  return true;
}

void TPropertyReader::State::watch() {
  using Clock = TReadBudget::Clock;
  std::unique_lock guard(lock);
  while (!stopping) {
    const auto now = Clock::now();
    auto next = Clock::time_point::max();
    std::vector<std::pair<std::uint64_t, std::uint32_t>> givenUp;  // ticket, entry
    for (Slot& slot : slots) {
      if (!slot.busy || slot.abandoned) continue;
      if (now < slot.giveUpAt) {
        next = std::min(next, slot.giveUpAt);
        continue;
      }
      slot.abandoned = true;
      givenUp.emplace_back(slot.ticket, slot.entry);
      // Stuck in a call of the file system: its device's other files are given up at once.
      if (slot.thread != 0 && TDeviceHealth::waitsInFileCall("/proc/self/task/" + std::to_string(slot.thread))) {
        TDeviceHealth::session().passedDeadlineAt(*slot.path, slot.stuckOn);
      }
      if (++abandoned <= kMaxAbandoned) startWorker();
    }
    // With every worker stuck nothing else takes the files that wait: each is given up at
    // its own deadline.
    if (abandoned >= slots.size()) {
      while (!queue.empty() && TReadBudget::waitDeadlineFrom(queue.front().handedIn, budgetTime) <= now) {
        givenUp.emplace_back(queue.front().ticket, queue.front().request.entry);
        queue.pop_front();
      }
      if (!queue.empty()) next = std::min(next, TReadBudget::waitDeadlineFrom(queue.front().handedIn, budgetTime));
    }
    if (!givenUp.empty()) {
      guard.unlock();
      for (const auto& [ticket, entry] : givenUp) deliver(ticket, Result{entry, {}});
      guard.lock();
      continue;
    }
    if (next == Clock::time_point::max()) {
      watchWaitsForWork = true;
      watchWake.wait(guard);
      watchWaitsForWork = false;
    } else {
      watchWake.wait_until(guard, next);
    }
  }
}

TPropertyReader::Result TPropertyReader::State::readOne(const Job& job, const std::vector<TPropertyKey>& keys,
                                                      TReadBudget::Clock::time_point waitBegan) {
  Result result{job.request.entry, {}};
  TPropertyFile file;
  // On a device that does not answer, a file costs nothing but for the one that tries it.
  TDeviceHealth& health = TDeviceHealth::session();
  std::uint64_t deadDevice = 0;
  const TDeviceHealth::Admission admission = health.admitPath(job.request.path, deadDevice);
  if (admission == TDeviceHealth::Admission::GiveUp) return result;
  const bool statted = file.stat(job.request.path);
  if (admission == TDeviceHealth::Admission::Probe) {
    if (TReadBudget::Clock::now() < TReadBudget::waitDeadlineFrom(waitBegan, budgetTime)) health.answered(deadDevice);
    else health.returnedLate(deadDevice);
  }
  if (!statted) {
    return result;  // gone or unreadable: empty cells
  }
  file.mimeType = mime.typeForEntry(file.mode, file.name);
  const TFileVersion version{file.device, file.inode, file.modifiedNs};
  std::vector<TPropertyKey> missing;
  if (auto cached = cache.find(version)) {
    for (const TPropertyKey& key : keys) {
      if (std::find(cached->attempted.begin(), cached->attempted.end(), key) == cached->attempted.end()) {
        missing.push_back(key);
      } else if (const TPropertyValue* v = cached->values.find(key)) {
        result.values.set(key, *v);
      }
    }
  } else {
    missing = keys;
  }
  if (missing.empty()) return result;
  // One budget for the file, whichever providers share it.
  // The deadline leaves room for giving the read up and handing its values over, so that
  // all of the file's cost falls within its time.
  const auto wait = TReadBudget::waitDeadlineFrom(waitBegan, budgetTime) - waitBegan;
  TReadBudget budget(budgetBytes, budgetTime, waitBegan + wait - wait / kHandOverShare, &stopping);
  TPropertySet found;
  for (std::size_t p = 0; p < providers.size(); ++p) {
    const IPropertyProvider& provider = *providers[p];
    // The file's kind first: the property module loads only for a file it reads.
    if (!provider.accepts(file)) continue;
    std::vector<TPropertyKey> own;
    for (const TPropertyKey& key : missing) {
      if (found.find(key) == nullptr && provider.provides(key)) own.push_back(key);
    }
    if (own.empty()) continue;
    const auto start = std::chrono::steady_clock::now();
    provider.read(file, own, found, budget);
    const auto took = std::chrono::steady_clock::now() - start;
    files[p].fetch_add(1, std::memory_order_relaxed);
    busyNs[p].fetch_add(static_cast<std::uint64_t>(std::chrono::nanoseconds(took).count()),
                        std::memory_order_relaxed);
  }
  // A read cut short (the stop, the budget, a reader that never answered) is not what the
  // file holds: it is read again next time.
  if (!stopping && !budget.cutShort()) cache.store(version, missing, found);
  for (const auto& [key, value] : found.values()) result.values.set(key, value);
  return result;
}

void TPropertyReader::State::deliver(std::uint64_t resultTicket, Result result) {
  bool tell = false;
  {
    // The counts drop with the result in place, so idle() after takeResults() is exact.
    std::lock_guard guard(lock);
    --pending;
    if (resultTicket != ticket.load() || stopping) return;
    results.push_back(std::move(result));
    tell = !notified;
    notified = true;
  }
  if (!tell || !notify) return;
  const std::lock_guard guard(notifying);
  if (!stopping) notify();
}

TPropertyReader::Providers TPropertyReader::standardProviders(std::shared_ptr<const IOleSummaryReader> ole) {
  Providers all{std::make_shared<TShortNameProvider>()};
  for (auto& provider : TLibraryPropertyProvider::all(std::move(ole))) all.push_back(std::move(provider));
  all.push_back(std::make_shared<TGeneralPropertyProvider>());
  return all;
}

} // namespace foliant
