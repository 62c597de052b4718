#include "platform/props/TPropertyReader.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include <sys/resource.h>
#include <unistd.h>

#include "platform/base/ThreadStart.h"
#include "platform/props/TDeviceHealth.h"
#include "platform/props/TGeneralPropertyProvider.h"
#include "platform/props/TLibraryPropertyProvider.h"
#include "platform/props/TPropertyCache.h"
#include "platform/props/TPropertyNotices.h"
#include "platform/props/TShortNameProvider.h"

namespace foliant {
namespace {

// The share of a file's wall-clock time kept for giving its read up (a helper killed) and
// handing the values to the owner: 200 ms of 3 s.
constexpr int kHandOverShare = 15;

// A thread left behind in a read holds the file's descriptor: its share of the process's
// descriptors is bounded, so that the program keeps enough for itself (the window's event
// loop, the listing, a save).
unsigned stuckBound(unsigned configured) {
  if (configured != 0) return configured;
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return TPropertyReader::kMostStuck;
  return static_cast<unsigned>(
      std::clamp<rlim_t>(limit.rlim_cur / TPropertyReader::kStuckDescriptorShare, 1, TPropertyReader::kMostStuck));
}

} // namespace

struct TPropertyReader::State : std::enable_shared_from_this<State> {
  struct Job {
    std::uint64_t ticket;
    Request request;
    TReadBudget::Clock::time_point handedIn;
  };
  // A place for one worker thread, and what it is on, for the watch.
  struct Slot {
    std::thread thread;  // joined before the slot takes another
    bool occupied = false;  // its thread has not left
    bool busy = false;
    bool abandoned = false;  // left behind: its file was delivered without values
    std::uint64_t ticket = 0;
    std::uint32_t entry = 0;
    TReadBudget::Clock::time_point waitBegan{};  // of its file
    TReadBudget::Clock::time_point giveUpAt{};
    pid_t tid = 0;  // the thread's, for its state in /proc
    const std::string* path = nullptr;  // the file's, while busy
    std::uint64_t stuckOn = 0;  // left behind in a call on this device
    // The files the worker took at once, while busy; those settled are delivered (or were
    // handed back to the queue), `focus` is the one it is on.
    const std::vector<Job>* jobs = nullptr;
    std::vector<char> settled;
    std::size_t focus = 0;
  };
  class Batch;

  State(Providers providers, Notify notify, const Config& config)
      : providers(std::move(providers)),
        notify(std::move(notify)),
        mime(config.mime != nullptr ? *config.mime : TMimeDatabase::system()),
        budgetBytes(config.budgetBytes),
        budgetTime(config.budgetTime),
        // One core stays free for the user-interface thread.
        workers(config.workers != 0 ? config.workers : std::clamp(std::thread::hardware_concurrency(), 2u, 9u) - 1),
        maxStuck(stuckBound(config.maxStuck)),
        files(new std::atomic<std::uint64_t>[this->providers.size()]),
        busyNs(new std::atomic<std::uint64_t>[this->providers.size()]) {
    for (std::size_t i = 0; i < this->providers.size(); ++i) {
      files[i] = 0;
      busyNs[i] = 0;
    }
  }

  void work(std::size_t slot);
  // The thread of `slot` ends (with the lock held).
  void leave(Slot& slot);
  void watch();
  // A new worker on a free slot (with the lock held), while fewer than `workers` read and
  // the threads left behind are within their bound; false when none may or could start.
  bool startWorker();
  // The worker of `slot` is on its batch's file `index`, whose wait began at `waitBegan`
  // (with the lock held); false once the watch left the worker behind.
  bool focusOn(Slot& slot, std::size_t index, TReadBudget::Clock::time_point waitBegan);
  // The file's budget, the deadline of a wait begun at `waitBegan`.
  TReadBudget::Clock::time_point readDeadline(TReadBudget::Clock::time_point waitBegan) const;
  // `from`: the slot whose batch file `index` it is: nothing is delivered once the watch gave
  // that file up or handed it back.
  void deliver(std::uint64_t ticket, Result result, Slot* from = nullptr, std::size_t index = 0);
  // Tells the user, once for each device, how many files' values were left out since the
  // last time and why.
  static void sayLeftOut();

  const Providers providers;
  const Notify notify;
  const TMimeDatabase& mime;
  const std::uint64_t budgetBytes;
  const TReadBudget::Clock::duration budgetTime;
  const unsigned workers;  // reading at once, at most
  const unsigned maxStuck;
  // Files a worker takes at once, at most: the files of one kind among them go to a helper
  // together (IPropertyProvider::readBatch).
  static constexpr std::size_t kBatchFiles = 16;
  TPropertyCache cache;

  mutable std::mutex lock;
  std::condition_variable wake;
  std::condition_variable workerLeft;
  std::deque<Job> queue;
  std::vector<TPropertyKey> workerKeys;  // guarded by lock
  std::vector<Result> results;
  std::deque<Slot> slots;  // guarded by lock; a slot is reused once its thread has left
  unsigned reading = 0;  // threads reading or waiting for files; guarded by lock
  unsigned stuck = 0;  // threads left behind and not yet back; guarded by lock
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
  // The watch and a first worker are taken early, while threads are to be had: without
  // them nothing is read. The other workers start when files come.
  std::lock_guard lock(m_state->lock);
  if (auto watch = tryStartThread([state = m_state] { state->watch(); })) {
    m_watch = std::move(*watch);
    m_state->startWorker();
  }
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
  s.workerLeft.wait_for(lock, kStopWait, [&s] { return s.reading + s.stuck == 0; });
  std::vector<std::thread> left;
  std::vector<std::thread> stillInside;
  for (State::Slot& slot : s.slots) {
    if (!slot.thread.joinable()) continue;
    (slot.occupied ? stillInside : left).push_back(std::move(slot.thread));
  }
  lock.unlock();
  if (m_watch.joinable()) m_watch.join();  // it waits on nothing but the lock
  for (std::thread& t : left) t.join();
  for (std::thread& t : stillInside) t.detach();  // each holds the state
  const std::lock_guard quiet(s.notifying);  // a notification under way ends first
}

bool TPropertyReader::startThreads() {
  State& s = *m_state;
  if (s.stopping) return false;
  if (!m_watch.joinable()) {
    auto watch = tryStartThread([state = m_state] { state->watch(); });
    if (!watch) return false;  // nothing would give a hung read up
    m_watch = std::move(*watch);
  }
  while (s.startWorker()) {
  }
  // With threads left behind, one may come back; until then the watch gives up what waits.
  return s.reading + s.stuck > 0;
}

bool TPropertyReader::enqueue(std::vector<Request>& requests) {
  State& s = *m_state;
  if (s.workerKeys.empty()) {
    requests.clear();
    return true;
  }
  if (!startThreads()) return false;
  const std::uint64_t ticket = s.ticket.load();
  const auto now = TReadBudget::Clock::now();
  for (Request& r : requests) s.queue.push_back({ticket, std::move(r), now});
  s.pending += requests.size();
  requests.clear();
  if (std::exchange(s.watchWaitsForWork, false)) s.watchWake.notify_one();  // with every worker stuck, it gives these up
  return true;
}

void TPropertyReader::giveUp(std::vector<Request>& requests) {
  State& s = *m_state;
  const std::uint64_t ticket = s.ticket.load();
  s.pending += requests.size();
  for (const Request& r : requests) s.deliver(ticket, Result{r.entry, {}});
  requests.clear();
}

std::uint64_t TPropertyReader::ticket() const { return m_state->ticket.load(); }

void TPropertyReader::clearCache() { m_state->cache.clear(); }

void TPropertyReader::rest() {
  for (const auto& provider : m_state->providers) provider->rest();
}

std::uint64_t TPropertyReader::restart(std::vector<TPropertyKey> keys) {
  State& s = *m_state;
  std::lock_guard lock(s.lock);
  s.pending -= s.queue.size();
  s.queue.clear();
  s.results.clear();
  s.notified = false;
  m_keys = keys;
  s.workerKeys = std::move(keys);
  // A new listing tries the devices that stopped answering once more: a share that came back
  // gives its values.
  TDeviceHealth::session().tryAgain();
  return ++s.ticket;
}

void TPropertyReader::submit(std::vector<Request> requests) {
  if (requests.empty()) return;
  State& s = *m_state;
  bool read = false;
  {
    std::lock_guard lock(s.lock);
    read = enqueue(requests);
  }
  if (!read) giveUp(requests);
  s.wake.notify_all();
}

bool TPropertyReader::trySubmit(std::vector<Request>& requests) {
  State& s = *m_state;
  bool read = false;
  {
    std::unique_lock lock(s.lock, std::try_to_lock);
    if (!lock.owns_lock()) return false;
    read = enqueue(requests);
  }
  if (!read) giveUp(requests);
  s.wake.notify_all();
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

// The files a worker took at once. Each is read as alone (its stat, the cache, the providers
// in order, within its own budget), but the files that reach a provider reading in batches
// wait there for one another and go to it together; each is delivered as soon as it is done.
class TPropertyReader::State::Batch final : public IBatchProgress {
public:
  Batch(State& state, Slot& slot, const std::vector<Job>& jobs, const std::vector<TPropertyKey>& keys,
        TReadBudget::Clock::time_point freeSince)
      : m_state(state), m_slot(slot), m_jobs(jobs), m_keys(keys), m_freeSince(freeSince), m_files(jobs.size()) {}

  void run() {
    for (std::size_t k = 0; k < m_jobs.size(); ++k) {
      const TReadBudget::Clock::time_point waitBegan = std::max(m_jobs[k].handedIn, m_freeSince);
      if (!focus(k, waitBegan)) return;
      if (!prepare(k, waitBegan) || advance(k)) finish(k);
    }
    // The files waiting for a provider that reads in batches, provider after provider.
    for (;;) {
      std::size_t provider = m_state.providers.size();
      for (const File& f : m_files) {
        if (f.waiting) provider = std::min(provider, f.next);
      }
      if (provider == m_state.providers.size()) return;
      m_provider = provider;
      m_items.clear();
      m_itemFile.clear();
      for (std::size_t k = 0; k < m_files.size(); ++k) {
        File& f = m_files[k];
        if (!f.waiting || f.next != provider) continue;
        f.waiting = false;
        f.begun = false;
        m_items.push_back({&f.file, std::move(f.own), &f.found, &*f.budget});
        m_itemFile.push_back(k);
      }
      m_state.providers[provider]->readBatch(m_items, *this);
      // Left behind meanwhile: the watch handed what was not done to the other workers.
      std::lock_guard guard(m_state.lock);
      if (m_slot.abandoned) return;
    }
  }

  void begins(std::size_t index) override { begin(index, false); }
  void readsHere(std::size_t index) override { begin(index, true); }

  void done(std::size_t index) override {
    const std::size_t k = m_itemFile[index];
    File& f = m_files[k];
    if (f.begun) count(m_provider, TReadBudget::Clock::now() - f.began);
    f.next = m_provider + 1;
    if (advance(k)) finish(k);
  }

  void goesOn(std::size_t index, TReadBudget::Clock::time_point until) override {
    std::lock_guard guard(m_state.lock);
    if (m_slot.abandoned || m_slot.focus != m_itemFile[index]) return;
    // The watch gives it up with the time for the hand-over after its new deadline.
    const auto handOver = m_state.readDeadline({}) - TReadBudget::Clock::time_point{};
    const auto wait = TReadBudget::waitDeadlineFrom({}, m_state.budgetTime) - TReadBudget::Clock::time_point{};
    m_slot.giveUpAt = std::max(m_slot.giveUpAt, until + (wait - handOver));
  }

  [[nodiscard]] TReadBudget::Clock::time_point freeSince() const { return m_freeSince; }

private:
  struct File {
    TPropertyFile file;
    TFileVersion version;
    std::uint64_t cacheGeneration = 0;  // the cache's when the file was looked up in it
    std::vector<TPropertyKey> missing;
    TPropertySet found;
    Result result;
    std::optional<TReadBudget> budget;
    std::size_t next = 0;  // the next provider to ask
    bool waiting = false;  // for provider `next`, which reads in batches, with keys `own`
    std::vector<TPropertyKey> own;
    bool begun = false;
    TReadBudget::Clock::time_point began{};
  };

  // Its turn: it waited for the files before it, not for itself; read here `afresh`, it
  // waited for a helper, not for its read. The watch gives it up by the new time.
  void begin(std::size_t index, bool afresh) {
    const std::size_t k = m_itemFile[index];
    File& f = m_files[k];
    if (!std::exchange(f.begun, true) || afresh) {
      f.began = TReadBudget::Clock::now();
      f.budget->restartClocks(m_state.readDeadline(f.began), m_state.budgetTime);
    }
    focus(k, f.began);
  }

  bool focus(std::size_t k, TReadBudget::Clock::time_point waitBegan) {
    std::lock_guard guard(m_state.lock);
    const bool on = m_state.focusOn(m_slot, k, waitBegan);
    if (std::exchange(m_state.watchWaitsForWork, false)) m_state.watchWake.notify_one();
    return on;
  }

  // The file's stat and what the cache has of it; false when nothing is left to read.
  bool prepare(std::size_t k, TReadBudget::Clock::time_point waitBegan) {
    File& f = m_files[k];
    const Job& job = m_jobs[k];
    f.result.entry = job.request.entry;
    // On a device that does not answer, a file costs nothing but for the one that tries it.
    TDeviceHealth& health = TDeviceHealth::session();
    std::uint64_t deadDevice = 0;
    TReadBudget::Clock::time_point probeUntil{};
    const TDeviceHealth::Admission admission =
        health.admitPath(job.request.path, deadDevice, m_state.readDeadline(waitBegan), &probeUntil);
    if (admission == TDeviceHealth::Admission::GiveUp) return false;
    const bool statted = f.file.stat(job.request.path);
    if (admission == TDeviceHealth::Admission::Probe) {
      // A stat in time says nothing of the device's reads (a share whose reads hang answers
      // stats): the read that follows tries them.
      health.probeEnded(deadDevice, TReadBudget::Clock::now() < probeUntil ? TDeviceHealth::Verdict::None
                                                                          : TDeviceHealth::Verdict::Failed);
    }
    if (!statted) return false;  // gone or unreadable: empty cells
    f.file.mimeType = m_state.mime.typeForEntry(f.file.mode, f.file.name);
    f.version = {f.file.device, f.file.inode, f.file.size, f.file.modifiedNs, f.file.changedNs, f.file.mountId};
    f.cacheGeneration = m_state.cache.generation();
    if (auto cached = m_state.cache.find(f.file.path, f.version)) {
      for (const TPropertyKey& key : m_keys) {
        if (!cached->tried(key)) {
          f.missing.push_back(key);
        } else if (const TPropertyValue* v = cached->values.find(key)) {
          f.result.values.set(key, *v);
        }
      }
    } else {
      f.missing = m_keys;
    }
    if (f.missing.empty()) return false;
    // One budget for the file, whichever providers share it.
    f.budget.emplace(m_state.budgetBytes, m_state.budgetTime, m_state.readDeadline(waitBegan), &m_state.stopping);
    return true;
  }

  // Asks the providers from the file's next on; false when it waits for one that reads in
  // batches, true once it is read.
  bool advance(std::size_t k) {
    File& f = m_files[k];
    for (; f.next < m_state.providers.size(); ++f.next) {
      const IPropertyProvider& provider = *m_state.providers[f.next];
      // The file's kind first: the property module loads only for a file it reads.
      if (!provider.accepts(f.file)) continue;
      std::vector<TPropertyKey> own;
      for (const TPropertyKey& key : f.missing) {
        if (f.found.find(key) == nullptr && provider.provides(key)) own.push_back(key);
      }
      if (own.empty()) continue;
      if (provider.readsInBatches()) {
        f.own = std::move(own);
        f.waiting = true;
        return false;
      }
      const auto start = std::chrono::steady_clock::now();
      provider.read(f.file, own, f.found, *f.budget);
      count(f.next, std::chrono::steady_clock::now() - start);
    }
    return true;
  }

  void count(std::size_t provider, TReadBudget::Clock::duration took) {
    m_state.files[provider].fetch_add(1, std::memory_order_relaxed);
    m_state.busyNs[provider].fetch_add(static_cast<std::uint64_t>(std::chrono::nanoseconds(took).count()),
                                       std::memory_order_relaxed);
  }

  void finish(std::size_t k) {
    File& f = m_files[k];
    // A read cut short (the stop, the budget, a reader that never answered) is not what the
    // file holds: it is read again next time.
    if (f.budget && !m_state.stopping && !f.budget->cutShort()) {
      m_state.cache.store(f.file.path, f.version, f.cacheGeneration, f.missing, f.found);
    }
    for (const auto& [key, value] : f.found.values()) f.result.values.set(key, value);
    m_freeSince = TReadBudget::Clock::now();
    m_state.deliver(m_jobs[k].ticket, std::move(f.result), &m_slot, k);
  }

  State& m_state;
  Slot& m_slot;  // the worker's (a deque's element stays where it is)
  const std::vector<Job>& m_jobs;
  const std::vector<TPropertyKey>& m_keys;
  TReadBudget::Clock::time_point m_freeSince;
  std::vector<File> m_files;
  std::size_t m_provider = 0;  // the batch's provider
  std::vector<TBatchFile> m_items;
  std::vector<std::size_t> m_itemFile;  // the file of each item
};

void TPropertyReader::State::work(std::size_t slot) {
  // The user waits for a file from when it was handed in or, when every worker was busy
  // then, from when this one came free: its deadline counts from there, a reader's start
  // included.
  auto freeSince = TReadBudget::Clock::now();
  std::unique_lock guard(lock);
  slots[slot].tid = ::gettid();
  for (;;) {
    wake.wait(guard, [this] { return stopping || !queue.empty(); });
    if (stopping) {
      --reading;
      return leave(slots[slot]);
    }
    // Its share of what waits, so that the other workers get files too.
    const std::size_t count = std::clamp<std::size_t>(queue.size() / workers, 1, kBatchFiles);
    std::vector<Job> jobs;
    jobs.reserve(count);
    for (std::size_t n = 0; n < count; ++n) {
      jobs.push_back(std::move(queue.front()));
      queue.pop_front();
    }
    const std::vector<TPropertyKey> keys = workerKeys;
    Slot& taken = slots[slot];
    taken.busy = true;
    taken.jobs = &jobs;
    taken.settled.assign(jobs.size(), 0);
    focusOn(taken, 0, std::max(jobs.front().handedIn, freeSince));  // the watch looks at it from now on
    const bool wakeWatch = std::exchange(watchWaitsForWork, false);
    guard.unlock();
    if (wakeWatch) watchWake.notify_one();
    Batch batch(*this, taken, jobs, keys, freeSince);
    batch.run();
    freeSince = batch.freeSince();
    guard.lock();
    Slot& mine = slots[slot];
    mine.busy = false;
    mine.jobs = nullptr;
    mine.path = nullptr;
    if (mine.abandoned) {
      // The watch delivered the file without values, handed the rest back and put a worker
      // in our place. Back from the call that hung, this thread reads again if too few do;
      // else it ends.
      mine.abandoned = false;
      --stuck;
      if (mine.stuckOn != 0) TDeviceHealth::session().returnedLate(std::exchange(mine.stuckOn, 0));
      if (stopping || reading >= workers) return leave(mine);
      ++reading;
      freeSince = TReadBudget::Clock::now();
      wake.notify_one();  // files may wait for want of a worker
    }
  }
}

bool TPropertyReader::State::focusOn(Slot& slot, std::size_t index, TReadBudget::Clock::time_point waitBegan) {
  if (slot.abandoned) return false;
  const Job& job = (*slot.jobs)[index];
  slot.focus = index;
  slot.ticket = job.ticket;
  slot.entry = job.request.entry;
  slot.waitBegan = waitBegan;
  slot.giveUpAt = TReadBudget::waitDeadlineFrom(waitBegan, budgetTime);
  slot.path = &job.request.path;
  return true;
}

TReadBudget::Clock::time_point TPropertyReader::State::readDeadline(TReadBudget::Clock::time_point waitBegan) const {
  // The deadline leaves room for giving the read up and handing its values over, so that
  // all of the file's cost falls within its time.
  const auto wait = TReadBudget::waitDeadlineFrom(waitBegan, budgetTime) - waitBegan;
  return waitBegan + wait - wait / kHandOverShare;
}

void TPropertyReader::State::leave(Slot& slot) {
  slot.occupied = false;
  workerLeft.notify_all();
}

bool TPropertyReader::State::startWorker() {
  if (stopping || reading >= workers || reading + stuck >= workers + maxStuck) return false;
  std::size_t slot = 0;
  while (slot < slots.size() && slots[slot].occupied) ++slot;
  if (slot == slots.size()) slots.emplace_back();
  Slot& place = slots[slot];
  if (place.thread.joinable()) place.thread.join();  // its thread has left: it only returns
  place.busy = false;
  place.abandoned = false;
  // Each worker keeps the state alive: one still inside a library call at close outlives us.
  auto worker = tryStartThread([state = shared_from_this(), slot] { state->work(slot); });
  if (!worker) return false;
  place.thread = std::move(*worker);
  place.occupied = true;
  ++reading;
  return true;
}

void TPropertyReader::State::watch() {
  using Clock = TReadBudget::Clock;
  std::unique_lock guard(lock);
  while (!stopping) {
    const auto now = Clock::now();
    auto next = Clock::time_point::max();
    std::vector<std::pair<std::uint64_t, std::uint32_t>> givenUp;  // ticket, entry
    bool handedBack = false;
    bool betweenFiles = false;
    for (Slot& slot : slots) {
      if (!slot.occupied || !slot.busy || slot.abandoned) continue;
      // Its file is delivered and its worker on the way to the next one (or to the end of its
      // batch): there is nothing to give up, and giving the file up again would deliver it
      // twice. The worker's next focus wakes the watch.
      if (slot.settled[slot.focus] != 0) {
        betweenFiles = true;
        continue;
      }
      if (now < slot.giveUpAt) {
        next = std::min(next, slot.giveUpAt);
        continue;
      }
      slot.abandoned = true;
      --reading;
      ++stuck;
      givenUp.emplace_back(slot.ticket, slot.entry);
      // The other files it took go back to the queue, for the other workers.
      slot.settled[slot.focus] = 1;
      for (std::size_t j = slot.settled.size(); j-- > 0;) {
        if (slot.settled[j] != 0) continue;
        slot.settled[j] = 1;
        queue.push_front((*slot.jobs)[j]);
        handedBack = true;
      }
      // Stuck in a call of the file system: its device's other files are given up at once.
      if (slot.tid != 0 && TDeviceHealth::waitsInFileCall("/proc/self/task/" + std::to_string(slot.tid))) {
        TDeviceHealth::session().passedDeadlineAt(*slot.path, slot.waitBegan, slot.stuckOn);
      }
    }
    // Replacements only once the look is done: a start may add a slot.
    if (!givenUp.empty()) {
      while (startWorker()) {
      }
    }
    if (handedBack) wake.notify_all();
    // With every worker stuck nothing else takes the files that wait: each is given up at
    // its own deadline.
    if (reading == 0) {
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
      watchWaitsForWork = betweenFiles;
      watchWake.wait_until(guard, next);
      watchWaitsForWork = false;
    }
  }
}

void TPropertyReader::State::deliver(std::uint64_t resultTicket, Result result, Slot* from, std::size_t index) {
  bool tell = false;
  {
    // The counts drop with the result in place, so idle() after takeResults() is exact.
    std::lock_guard guard(lock);
    if (from != nullptr) {
      if (from->abandoned || from->settled[index] != 0) return;
      from->settled[index] = 1;
    }
    --pending;
    if (resultTicket != ticket.load() || stopping) return;
    // The last file read: what was left out is said before the owner takes the result.
    if (pending == 0) sayLeftOut();
    results.push_back(std::move(result));
    tell = !notified;
    notified = true;
  }
  if (!tell || !notify) return;
  const std::lock_guard guard(notifying);
  if (!stopping) notify();
}

void TPropertyReader::State::sayLeftOut() {
  static std::atomic<std::uint64_t> said{0};
  for (const auto& [where, count] : TDeviceHealth::session().takeLeftOut()) {
    TPropertyNotices::session().say("values-left-out " + std::to_string(++said),
                                    "The values of " + std::to_string(count) + (count == 1 ? " file" : " files") + " on " +
                                        where + " were left out: the disk did not answer in time.");
  }
}

TPropertyReader::Providers TPropertyReader::standardProviders(std::shared_ptr<const IOleSummaryReader> ole) {
  Providers all{std::make_shared<TShortNameProvider>()};
  for (auto& provider : TLibraryPropertyProvider::all(std::move(ole))) all.push_back(std::move(provider));
  all.push_back(std::make_shared<TGeneralPropertyProvider>());
  return all;
}

} // namespace foliant
