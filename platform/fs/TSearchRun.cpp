#include "platform/fs/TSearchRun.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include "platform/base/ThreadStart.h"
#include "platform/fs/FileSystemAsk.h"
#include "platform/fs/TMountTable.h"

namespace foliant {
namespace {

std::string normalizedStart(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string childPath(const std::string& parent, std::string_view name) {
  std::string path;
  path.reserve(parent.size() + 1 + name.size());
  path = parent;
  if (path.empty() || path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

// An empty batch with room for `entries` entries and `nameBytes` bytes of names, its pages
// already touched: the workers fill the pending batch under the lock, and growing it there
// (copies and a page fault per fresh page) held all of them up.
TSearchBatch batchWithRoom(std::size_t entries, std::size_t nameBytes) {
  TSearchBatch batch;
  batch.entries.resize(entries);
  batch.entries.clear();
  batch.names.resize(nameBytes);
  batch.names.clear();
  return batch;
}

} // namespace

// Marks the worker on this thread as inside a call of the file system for its lifetime.
class TSearchRun::WatchedCall {
public:
  WatchedCall() : m_slot(t_slot) {
    if (m_slot == nullptr) return;
    m_slot->callBegan.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    m_slot->call.store(WorkerSlot::kInCall, std::memory_order_release);
  }
  ~WatchedCall() {
    if (m_slot == nullptr) return;
    progress();
    if (m_slot->call.exchange(WorkerSlot::kNoCall, std::memory_order_acq_rel) == WorkerSlot::kHung) {
      // Counted as hung by the delivery thread (under the lock, which it may still hold).
      std::lock_guard lock(m_slot->placeMutex);
      m_slot->hungCalls->noteReturned(m_slot->place);
    }
  }
  WatchedCall(const WatchedCall&) = delete;
  WatchedCall& operator=(const WatchedCall&) = delete;
  // A long call that still moves (a folder of many entries being read).
  void progress() const {
    if (m_slot != nullptr) m_slot->calls.store(m_slot->calls.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }

  static thread_local WorkerSlot* t_slot;

private:
  WorkerSlot* m_slot;
};

thread_local TSearchRun::WorkerSlot* TSearchRun::WatchedCall::t_slot = nullptr;

TSearchRun::TSearchRun(TSearchOptions options, std::uint64_t generation,
                       ISearchConsumer& consumer, std::shared_ptr<IFolderReader> reader,
                       unsigned workers, std::chrono::milliseconds interval,
                       std::chrono::milliseconds hungCallLimit,
                       std::shared_ptr<THungCalls> hungCalls)
    : m_options(std::move(options)),
      m_mask(m_options.filter),
      m_generation(generation),
      m_consumer(consumer),
      m_reader(std::move(reader)),
      m_interval(interval),
      m_workerCount(std::max(workers, 1u)),
      m_hungCallLimit(hungCallLimit),
      m_hungCalls(std::move(hungCalls)),
      m_root(normalizedStart(m_options.folder)) {
  for (unsigned i = 0; i < m_workerCount; ++i) {
    m_slots.push_back(std::make_unique<WorkerSlot>());
    m_slots.back()->stillSince = std::chrono::steady_clock::now();
    m_slots.back()->hungCalls = m_hungCalls.get();
  }
  WorkItem root;
  root.path = m_root;
  root.folderId = 0;
  TFolderRecord record;
  record.id = 0;
  record.nameLength = static_cast<std::uint32_t>(root.path.size());
  record.nameOffset = m_pending.addName(root.path);
  m_pending.folders.push_back(record);
  m_stack.push_back(std::move(root));
}

template <class Body>
bool TSearchRun::startThread(std::thread& into, Body body) {
  {
    std::lock_guard lock(m_outMutex);
    ++m_threadsRunning;
  }
  std::optional<std::thread> thread = tryStartThread([self = shared_from_this(), body] {
    body();
    self->threadEnded();
  });
  if (!thread) {
    threadEnded();
    return false;
  }
  into = std::move(*thread);
  return true;
}

bool TSearchRun::startWorker() {
  if (m_leftBehind.load(std::memory_order_relaxed) || m_replacements >= kMaxReplacementsPerWorker * m_workerCount)
    return false;
  auto slot = std::make_unique<WorkerSlot>();
  slot->stillSince = std::chrono::steady_clock::now();
  slot->hungCalls = m_hungCalls.get();
  WorkerSlot* const worker = slot.get();
  ++m_threadsRunning;
  ++m_workersRunning;
  std::optional<std::thread> thread = tryStartThread([self = shared_from_this(), worker] {
    self->workerLoop(worker);
    self->threadEnded();
  });
  if (!thread) {
    --m_threadsRunning;
    --m_workersRunning;
    return false;
  }
  m_slots.push_back(std::move(slot));
  m_workers.push_back(std::move(*thread));
  ++m_replacements;
  return true;
}

void TSearchRun::threadEnded() {
  std::lock_guard lock(m_outMutex);
  --m_threadsRunning;
  m_outCv.notify_all();
}

void TSearchRun::start() {
  // Counted before any worker runs, so that the delivery never sees them all ended early.
  m_workersRunning = m_workerCount;
  m_workers.reserve(m_workerCount);
  while (m_workers.size() < m_workerCount) {
    std::thread worker;
    WorkerSlot* const slot = m_slots[m_workers.size()].get();
    if (!startThread(worker, [this, slot] { workerLoop(slot); })) break;
    m_workers.push_back(std::move(worker));
  }
  const unsigned started = static_cast<unsigned>(m_workers.size());
  if (started < m_workerCount) {
    // With no worker at all, this thread will be the one.
    std::lock_guard lock(m_outMutex);
    m_workersRunning -= m_workerCount - std::max(started, 1u);
  }
  // Taken before the delivery thread may add slots for workers in place of hung ones.
  WorkerSlot* const firstSlot = m_slots.front().get();
  const bool delivery = startThread(m_delivery, [this] { deliveryLoop(); });
  if (started == 0) workerLoop(firstSlot);
  if (!delivery) deliveryLoop();
}

// finish() has joined or left behind every thread by now: a thread left behind holds the
// run, so the last of them destroys it.
TSearchRun::~TSearchRun() = default;

void TSearchRun::cancel() {
  m_cancel.store(true, std::memory_order_relaxed);
  std::lock_guard lock(m_workMutex);  // no worker may miss the wake-up between test and wait
  m_workCv.notify_all();
}

bool TSearchRun::finish(std::chrono::milliseconds bound) {
  std::unique_lock lock(m_outMutex);
  const bool ended = m_outCv.wait_for(lock, bound, [&] { return m_threadsRunning == 0; });
  lock.unlock();
  if (ended) {
    for (std::thread& worker : m_workers) {
      if (worker.joinable()) worker.join();
    }
    if (m_delivery.joinable()) m_delivery.join();
    return true;
  }
  {
    std::lock_guard tell(m_tellMutex);
    lock.lock();
    m_leftBehind = true;
    TSearchBatch last = std::exchange(m_pending, TSearchBatch{});
    TSearchSummary summary = m_summary;
    m_outCv.notify_all();  // the delivery thread ends without a word
    lock.unlock();
    summary.cancelled = true;
    if (!m_endTold) {
      if (!last.empty()) m_consumer.searchBatch(m_generation, std::move(last));
      m_ended.store(true, std::memory_order_release);
      m_consumer.searchEnded(m_generation, summary);
      m_endTold = true;
    }
  }
  lock.lock();  // no worker is started in place of a hung one any more
  for (std::thread& worker : m_workers) {
    if (worker.joinable()) worker.detach();
  }
  lock.unlock();
  if (m_delivery.joinable()) m_delivery.detach();
  return false;
}

template <class Tell>
void TSearchRun::tellConsumer(Tell tell) {
  std::lock_guard lock(m_tellMutex);
  if (!m_leftBehind.load(std::memory_order_relaxed)) tell();
}

bool TSearchRun::onDeliveryThread() const {
  return std::this_thread::get_id() == m_delivery.get_id();
}

void TSearchRun::workerLoop(WorkerSlot* slot) {
  WatchedCall::t_slot = slot;
  WorkItem item;
  std::shared_ptr<FolderRead> read;
  for (Work work; (work = takeWork(item, read)) != Work::None;) {
    if (work == Work::Folder) {
      if (auto children = processFolder(item)) finishWork(std::move(*children));
    } else if (work == Work::TakeOver) {
      if (auto children = takeOver(read)) finishWork(std::move(*children));
    } else {
      lookUpChunks(*read);
      leaveRead(*read);
    }
    read.reset();
  }
  WatchedCall::t_slot = nullptr;
  std::lock_guard lock(m_outMutex);
  --m_workersRunning;
  m_outCv.notify_all();
}

bool TSearchRun::FolderRead::hasUnclaimedChunks() const {
  return lookUpsBegun && !givenUp.load(std::memory_order_relaxed) && !paused.load(std::memory_order_relaxed) &&
         (!handedBack.empty() || nextChunk.load(std::memory_order_relaxed) * chunk < candidates.size());
}

const TSearchRun::Place& TSearchRun::FolderRead::placeOf(std::string_view name) const {
  for (const auto& [mounted, place] : mountsInside)
    if (mounted == name) return place;
  return lineage->place;
}

template <class Call>
int TSearchRun::callAt(const Place& place, Call call) {
  if (!m_hungCalls->admits(place)) return ETIMEDOUT;
  const WatchedCall watch;
  return call(watch);
}

void TSearchRun::enterPlace(const Place& place) {
  WorkerSlot* const slot = WatchedCall::t_slot;
  if (slot == nullptr || slot->place == place) return;
  std::lock_guard lock(slot->placeMutex);
  slot->place = place;
}

void TSearchRun::readMountPoints() {
  const TMountTable table = TMountTable::current();
  for (const TMount& mount : table.mounts())
    if (mount.device != 0) m_mountPoints.emplace_back(normalizedStart(mount.mountPoint), Place{mount.device, {}});
  // Sorted by path; of a path mounted over twice the last mount is the one seen.
  std::ranges::stable_sort(m_mountPoints, {}, &std::pair<std::string, Place>::first);
}

TSearchRun::Place TSearchRun::startFolderPlace() const {
  // The deepest mount point at or above the start folder holds it.
  for (auto at = m_mountPoints.rbegin(); at != m_mountPoints.rend(); ++at) {
    const std::string& mounted = at->first;
    if (m_root.starts_with(mounted) &&
        (m_root.size() == mounted.size() || mounted.back() == '/' || m_root[mounted.size()] == '/'))
      return at->second;
  }
  return Place{0, m_root};
}

std::optional<TSearchRun::Place> TSearchRun::startFolderReached() {
  const Place named = startFolderPlace();
  enterPlace(named);
  bool plain = false;
  if (callAt(named, [&](const WatchedCall&) {
        plain = meetsNoLink(m_root, TLastLink::Followed);
        return 0;
      }) != 0)
    return std::nullopt;
  if (plain) return named;
  // Each lookup on the way is judged where it may hang, so a link into a share that stopped
  // answering costs that share, not the disk holding the link.
  const std::string root = m_root;
  TAnswer<std::optional<TPathReached>> reached = askFileSystemAtWatched<std::optional<TPathReached>>(
      named, [root](TCallWatch& watch) { return beginsReaching(watch, root, TLastLink::Followed); },
      m_hungCallLimit, m_hungCalls);
  if (!reached.known() || !reached->has_value()) return std::nullopt;
  if ((*reached)->path != m_root) m_rootReached = (*reached)->path;
  return (*reached)->place;
}

std::string TSearchRun::reachedPathOf(const std::string& path) const {
  if (m_rootReached.empty()) return path;
  if (path.size() == m_root.size()) return m_rootReached;
  return childPath(m_rootReached, std::string_view(path).substr(m_root.size() + 1));
}

std::vector<std::pair<std::string, TSearchRun::Place>> TSearchRun::mountsInside(const std::string& folder) const {
  std::vector<std::pair<std::string, Place>> inside;
  const std::string prefix = childPath(reachedPathOf(folder), "");
  auto at = std::ranges::lower_bound(m_mountPoints, prefix, {}, &std::pair<std::string, Place>::first);
  for (; at != m_mountPoints.end() && at->first.starts_with(prefix); ++at) {
    const std::string_view name = std::string_view(at->first).substr(prefix.size());
    if (name.empty() || name.find('/') != std::string_view::npos) continue;
    std::erase_if(inside, [&](const auto& known) { return known.first == name; });  // mounted over again
    inside.emplace_back(std::string(name), at->second);
  }
  return inside;
}

std::shared_ptr<TSearchRun::FolderRead> TSearchRun::readWithUnclaimedChunks() const {
  for (const std::shared_ptr<FolderRead>& read : m_lookUps) {
    if (read->hasUnclaimedChunks()) return read;
  }
  return nullptr;
}

TSearchRun::Work TSearchRun::takeWork(WorkItem& item, std::shared_ptr<FolderRead>& read) {
  std::unique_lock lock(m_workMutex);
  ++m_idle;
  m_workCv.wait(lock, [&] {
    return !m_stack.empty() || m_workDone || m_cancel.load(std::memory_order_relaxed) || !m_takeOvers.empty() ||
           readWithUnclaimedChunks() != nullptr;
  });
  --m_idle;
  if (m_cancel.load(std::memory_order_relaxed)) return Work::None;
  WorkerSlot* const slot = WatchedCall::t_slot;
  if (!m_takeOvers.empty()) {
    // A folder whose publisher hung: what it read and what answered are published now.
    read = std::move(m_takeOvers.back());
    m_takeOvers.pop_back();
    read->publisher = slot;
    if (slot != nullptr) {
      slot->read = read;
      slot->folder = &read->item.path;
    }
    return Work::TakeOver;
  }
  // A folder's lookups first: its entries are published as soon as they are done.
  read = readWithUnclaimedChunks();
  if (read != nullptr) {
    ++read->helpersInside;
    if (slot != nullptr) {
      slot->read = read;
      slot->folder = &read->item.path;
      slot->helping = true;
    }
    return Work::LookUps;
  }
  if (m_stack.empty()) return Work::None;
  item = std::move(m_stack.back());
  m_stack.pop_back();
  ++m_busy;
  if (slot != nullptr) slot->folder = &item.path;
  return Work::Folder;
}

void TSearchRun::finishWork(std::vector<WorkItem> children) {
  std::lock_guard lock(m_workMutex);
  --m_busy;
  for (WorkItem& child : children) m_stack.push_back(std::move(child));
  if (m_stack.empty() && m_busy == 0) {
    m_workDone = true;
    m_workCv.notify_all();
  } else if (!children.empty()) {
    m_workCv.notify_all();
  }
}

std::optional<std::vector<TSearchRun::WorkItem>> TSearchRun::processFolder(WorkItem& item) {
  if (!item.parent) {
    readMountPoints();
    const std::optional<Place> place = startFolderReached();
    if (!place) {
      noteUnreadable(item.path, ETIMEDOUT);
      return std::vector<WorkItem>{};
    }
    item.place = *place;
  }
  const char* name = item.parent ? item.path.c_str() + item.nameStart : item.path.c_str();
  std::shared_ptr<TOpenFolder> folder;
  enterPlace(item.place);
  const int error = callAt(item.place, [&](const WatchedCall&) {
    int failure = 0;
    folder = m_reader->openFolder(item.parent.get(), name, failure);
    return failure;
  });
  item.parent.reset();
  if (!folder) {
    noteUnreadable(item.path, error);
    return std::vector<WorkItem>{};
  }
  std::shared_ptr<const Lineage> lineage = lineageOf(item, *folder);
  if (!lineage) return std::vector<WorkItem>{};
  auto read = std::make_shared<FolderRead>();
  read->item = std::move(item);
  read->folder = std::move(folder);
  read->lineage = std::move(lineage);
  read->mountsInside = mountsInside(read->item.path);
  WorkerSlot* const slot = WatchedCall::t_slot;
  {
    std::lock_guard lock(m_workMutex);
    read->publisher = slot;
    if (slot != nullptr) {
      slot->read = read;
      slot->folder = &read->item.path;
    }
  }
  if (!readNames(*read)) {
    std::lock_guard lock(m_workMutex);
    if (slot != nullptr) slot->read.reset();
    return std::nullopt;
  }
  return lookUpAndPublish(read);
}

std::optional<std::vector<TSearchRun::WorkItem>> TSearchRun::takeOver(const std::shared_ptr<FolderRead>& read) {
  // The owner may be between two names: it appends no more once the names are taken.
  for (int state = FolderRead::kReading;;) {
    if (read->reading.compare_exchange_weak(state, FolderRead::kTaken, std::memory_order_acquire)) {
      std::lock_guard lock(m_workMutex);
      read->readCutShort = true;
      break;
    }
    if (state == FolderRead::kRead || state == FolderRead::kTaken) break;
    if (state == FolderRead::kAppending) std::this_thread::yield();
    state = FolderRead::kReading;
  }
  return lookUpAndPublish(read);
}

std::shared_ptr<const TSearchRun::Lineage> TSearchRun::lineageOf(const WorkItem& item, const TOpenFolder& folder) {
  auto lineage = std::make_shared<Lineage>();
  lineage->path = item.path;
  lineage->parent = item.lineage;
  lineage->place = item.place;
  IFolderReader::FolderIdentity identity;
  if (callAt(lineage->place, [&](const WatchedCall&) { return m_reader->identifyFolder(folder, identity); }) != 0)
    return lineage;  // its calls run where it was opened; no loop is seen through it
  lineage->place = Place{identity.device, {}};
  lineage->inode = identity.inode;
  lineage->known = true;
  for (const Lineage* above = item.lineage.get(); above != nullptr; above = above->parent.get()) {
    if (above->known && above->inode == identity.inode && above->place == lineage->place) {
      // Entering it would list the same folder again below itself, without end.
      noteLoop(item.path, above->path);
      return nullptr;
    }
  }
  return lineage;
}

bool TSearchRun::readNames(FolderRead& read) {
  const std::string& path = read.item.path;
  enterPlace(read.lineage->place);
  // The names first, then their lookups: in one folder of many entries the lookups are
  // nearly all of the listing's time, and other threads can share them.
  std::string text = childPath(path, "");
  const std::size_t base = text.size();
  const WatchedCall* reading = nullptr;  // the read under way: each entry shows it moves on
  const auto visit = [&](std::string_view name, unsigned char type) {
    reading->progress();
    if (m_cancel.load(std::memory_order_relaxed)) return false;
    if (name.front() == '.' && !m_options.includeHidden) return true;
    const bool maybeFolder = m_options.recursive && (type == DT_DIR || type == DT_UNKNOWN);
    bool nameMatches = true;
    if (!m_mask.matchesEverything() && m_mask.seesPaths()) {
      text.resize(base);
      text.append(name);
      nameMatches = m_mask.matches(text, base);
    } else if (!m_mask.matchesEverything()) {
      nameMatches = m_mask.matches(name);
    }
    if (!nameMatches && !maybeFolder) return true;
    int state = FolderRead::kReading;
    if (!read.reading.compare_exchange_strong(state, FolderRead::kAppending, std::memory_order_acquire))
      return false;  // taken over: the names are another worker's now
    read.candidates.push_back({read.names.size(), static_cast<std::uint32_t>(name.size()), type, nameMatches});
    read.names.append(name);
    read.names.push_back('\0');
    read.reading.store(FolderRead::kReading, std::memory_order_release);
    return true;
  };
  const int error = callAt(read.lineage->place, [&](const WatchedCall& watch) {
    reading = &watch;
    return m_reader->readFolder(*read.folder, visit);
  });
  int state = FolderRead::kReading;
  if (!read.reading.compare_exchange_strong(state, FolderRead::kRead, std::memory_order_acq_rel)) return false;
  if (error != 0 && !m_cancel.load(std::memory_order_relaxed)) noteUnreadable(path, error);
  return true;
}

std::optional<std::vector<TSearchRun::WorkItem>> TSearchRun::lookUpAndPublish(const std::shared_ptr<FolderRead>& read) {
  WorkerSlot* const me = WatchedCall::t_slot;
  bool cutShort = false;
  {
    std::lock_guard lock(m_workMutex);
    cutShort = read->readCutShort;
    if (!read->lookUpsBegun && !cutShort) {
      // A big folder in chunks, a small one entry by entry: a worker that is idle now, or
      // becomes idle while the lookups are slow, takes what is left. Idle ones are woken only
      // when there are some: otherwise a wake-up would cost and bring nothing.
      const std::size_t count = read->candidates.size();
      read->stats = TMappedVector<TFileStat>(count);
      read->errors = TMappedVector<int>(count, kNotLookedUp);
      read->chunk = count > kLookUpChunk ? kLookUpChunk : 1;
      read->lookUpsBegun = true;
      if (count >= 2 && m_workerCount >= 2) {
        m_lookUps.push_back(read);
        if (m_idle.load(std::memory_order_relaxed) != 0) m_workCv.notify_all();
      }
    }
  }
  // A folder whose reading hung is not asked again: its lookups wait behind the hung read
  // on many file systems. Its names are listed as read.
  if (!cutShort) lookUpChunks(*read);
  std::unique_lock lock(m_workMutex);
  // What the helpers wrote is seen here: each left the folder under this lock. Those stuck in
  // a call are not waited for: their entries did not answer, and what they had claimed and
  // not begun is handed back, to be looked up here (or by a worker that is idle).
  for (;;) {
    m_lookUpCv.wait(lock, [&] {
      if (read->publisher != me || m_cancel.load(std::memory_order_relaxed)) return true;
      return !read->paused.load(std::memory_order_relaxed) &&
             (read->helpersInside == read->hungHelpers || read->hasUnclaimedChunks());
    });
    if (read->publisher != me || !read->hasUnclaimedChunks() || m_cancel.load(std::memory_order_relaxed)) break;
    lock.unlock();
    lookUpChunks(*read);
    lock.lock();
  }
  std::erase(m_lookUps, read);
  if (me != nullptr) {
    me->read.reset();
    me->folder = nullptr;
  }
  if (read->publisher != me) return std::nullopt;  // taken over while this worker hung
  lock.unlock();
  FolderHarvest found = cutShort ? collectNames(*read) : collect(*read);
  if ((found.unanswered > 0 || cutShort) && !m_cancel.load(std::memory_order_relaxed))
    noteUnanswered(read->item.path, found.unanswered);
  return publish(*read, found);
}

void TSearchRun::lookUpChunks(FolderRead& read) {
  WorkerSlot* const me = WatchedCall::t_slot;
  std::atomic<std::uint64_t> ownShare{0};  // a thread without a slot is never found stuck
  std::atomic<std::uint64_t>& share = me != nullptr ? me->share : ownShare;
  std::uint64_t word = 0;  // the share as this worker last left it
  share.store(word, std::memory_order_relaxed);
  while (!m_cancel.load(std::memory_order_relaxed) && !read.givenUp.load(std::memory_order_relaxed) &&
         !read.paused.load(std::memory_order_relaxed)) {
    const std::optional<std::pair<std::size_t, std::size_t>> claimed = claimLookUps(read);
    if (!claimed) return;
    if (claimed->second - claimed->first == 1) {
      lookUpEntry(read, claimed->first);  // nothing behind it to hand back
      continue;
    }
    if (!share.compare_exchange_strong(word, claimed->first | (std::uint64_t{claimed->second} << kShareEnd),
                                       std::memory_order_acq_rel)) {
      // Found stuck in its last call, which has come back since: the others take these.
      std::lock_guard lock(m_workMutex);
      read.handedBack.push_back(*claimed);
      m_workCv.notify_all();
      m_lookUpCv.notify_all();
      return;
    }
    for (;;) {
      word = share.fetch_add(1, std::memory_order_acq_rel);
      if ((word & kShareTaken) != 0) return;  // found stuck: the rest was handed back
      const std::size_t i = word & 0xffff'ffffu;
      if (i >= (word >> kShareEnd)) break;
      lookUpEntry(read, i);
    }
    ++word;
  }
}

void TSearchRun::lookUpEntry(FolderRead& read, std::size_t i) {
  const char* name = read.names.data() + read.candidates[i].nameOffset;
  const Place& place = read.mountsInside.empty() ? read.lineage->place : read.placeOf(name);
  enterPlace(place);
  const int error = callAt(place, [&](const WatchedCall&) { return m_reader->statEntry(*read.folder, name, read.stats[i]); });
  std::atomic_ref(read.errors[i]).store(error, std::memory_order_release);
}

std::optional<std::pair<std::size_t, std::size_t>> TSearchRun::claimLookUps(FolderRead& read) {
  const std::size_t count = read.candidates.size();
  const std::size_t from = read.nextChunk.fetch_add(1, std::memory_order_relaxed) * read.chunk;
  if (from < count) return std::pair{from, std::min(count, from + read.chunk)};
  std::lock_guard lock(m_workMutex);
  if (read.handedBack.empty()) return std::nullopt;
  const std::pair<std::size_t, std::size_t> rest = read.handedBack.back();
  read.handedBack.pop_back();
  return rest;
}

void TSearchRun::leaveRead(FolderRead& read) {
  WorkerSlot* const me = WatchedCall::t_slot;
  std::lock_guard lock(m_workMutex);
  --read.helpersInside;
  if (me != nullptr) {
    if (me->hungInRead) --read.hungHelpers;
    me->hungInRead = false;
    me->helping = false;
    me->read.reset();
  }
  if (read.helpersInside == read.hungHelpers) m_lookUpCv.notify_all();
}

TSearchRun::FolderHarvest TSearchRun::collect(FolderRead& read) {
  FolderHarvest out;
  int firstLookUpError = 0;
  for (std::size_t i = 0; i < read.candidates.size(); ++i) {
    // An entry whose lookup is still out (stuck, or never begun where one hung) or whose
    // device was not asked is not known: it is left out, never listed from a guess.
    const int lookUpError = std::atomic_ref(read.errors[i]).load(std::memory_order_acquire);
    if (lookUpError == kNotLookedUp || lookUpError == ETIMEDOUT) {
      ++out.unanswered;
      continue;
    }
    if (lookUpError == ENOENT) continue;  // gone meanwhile
    if (lookUpError != 0) {
      // Listed by name, and the folder reported.
      read.stats[i] = byNameOnly(read.candidates[i]);
      if (firstLookUpError == 0) firstLookUpError = lookUpError;
    }
    harvestEntry(read, i, read.stats[i], out);
  }
  if (firstLookUpError != 0) notePartlyUnreadable(read.item.path, firstLookUpError);
  return out;
}

TSearchRun::FolderHarvest TSearchRun::collectNames(FolderRead& read) {
  FolderHarvest out;
  // Its folders are listed, never entered: opening one would wait behind the hung read too.
  for (std::size_t i = 0; i < read.candidates.size(); ++i) harvestEntry(read, i, byNameOnly(read.candidates[i]), out, false);
  return out;
}

TFileStat TSearchRun::byNameOnly(const Candidate& candidate) {
  // As far as the folder tells its kind.
  TFileStat stat;
  stat.flags = TFileStat::kNoDetails;
  if (candidate.type == DT_DIR) stat.flags |= TFileStat::kFolder;
  if (candidate.type == DT_LNK) stat.flags |= TFileStat::kSymlink;
  return stat;
}

void TSearchRun::harvestEntry(const FolderRead& read, std::size_t i, const TFileStat& stat, FolderHarvest& out,
                              bool enter) {
  const Candidate& candidate = read.candidates[i];
  const std::string_view name(read.names.data() + candidate.nameOffset, candidate.nameLength);
  if (enter && m_options.recursive && stat.isFolder()) out.subfolders.emplace_back(name);
  if (candidate.nameMatches && m_options.admits(stat)) {
    TEntryRecord entry;
    entry.stat = stat;
    entry.nameLength = candidate.nameLength;
    entry.nameOffset = out.found.addName(name);
    out.found.entries.push_back(entry);
  }
}

std::vector<TSearchRun::WorkItem> TSearchRun::publish(FolderRead& read, FolderHarvest& found) {
  const WorkItem& item = read.item;
  std::vector<WorkItem> children;
  children.reserve(found.subfolders.size());
  std::lock_guard lock(m_outMutex);
  const std::uint64_t base = m_pending.names.size();
  m_pending.names.append(found.found.names);
  for (TEntryRecord entry : found.found.entries) {
    entry.nameOffset += base;
    entry.folder = item.folderId;
    m_pending.entries.push_back(entry);
  }
  m_summary.entriesListed += found.found.entries.size();
  for (const std::string& name : found.subfolders) {
    TFolderRecord record;
    record.id = m_nextFolderId++;
    record.parent = item.folderId;
    record.nameLength = static_cast<std::uint32_t>(name.size());
    record.nameOffset = m_pending.addName(name);
    m_pending.folders.push_back(record);
    WorkItem child;
    child.parent = read.folder;
    child.place = read.placeOf(name);
    child.lineage = read.lineage;
    child.path = childPath(item.path, name);
    child.nameStart = child.path.size() - name.size();
    child.folderId = record.id;
    children.push_back(std::move(child));
  }
  return children;
}

void TSearchRun::noteUnreadable(const std::string& path, int error) {
  std::lock_guard lock(m_outMutex);
  if (m_summary.unreadableFolders++ == 0) {
    m_summary.firstUnreadableFolder = path;
    m_summary.firstUnreadableError = error;
  }
}

void TSearchRun::notePartlyUnreadable(const std::string& path, int error) {
  std::lock_guard lock(m_outMutex);
  if (m_summary.partlyUnreadableFolders++ == 0) {
    m_summary.firstPartlyUnreadableFolder = path;
    m_summary.firstPartlyUnreadableError = error;
  }
}

void TSearchRun::noteUnanswered(const std::string& path, std::uint64_t entries) {
  std::lock_guard lock(m_outMutex);
  m_summary.unansweredEntries += entries;
  if (m_summary.unansweredFolders++ == 0) m_summary.firstUnansweredFolder = path;
}

void TSearchRun::noteLoop(const std::string& path, const std::string& ancestor) {
  std::lock_guard lock(m_outMutex);
  if (m_summary.loopedFolders++ == 0) {
    m_summary.firstLoopedFolder = path;
    m_summary.firstLoopedAncestor = ancestor;
  }
}

void TSearchRun::deliveryLoop() {
  const auto over = [&] { return m_workersRunning == 0 || m_leftBehind.load(std::memory_order_relaxed); };
  std::unique_lock lock(m_outMutex);
  auto next = std::chrono::steady_clock::now() + m_interval;
  for (;;) {
    const auto watch = std::chrono::steady_clock::now() + kWatchInterval;
    if (m_outCv.wait_until(lock, std::min(next, watch), over) || onlyHungCallsRemain()) break;
    if (std::chrono::steady_clock::now() < next) continue;
    if (!m_pending.entries.empty()) {
      // The next batch gets room for about as much as this one, made while the workers go on.
      const std::size_t entries = m_pending.entries.size();
      const std::size_t nameBytes = m_pending.names.size();
      lock.unlock();
      TSearchBatch room = batchWithRoom(entries + entries / 2, nameBytes + nameBytes / 2);
      // Taken and told under one hold of the consumer: a batch taken is never dropped.
      tellConsumer([&] {
        TSearchBatch batch;
        {
          std::lock_guard taking(m_outMutex);
          batch = std::exchange(m_pending, std::move(room));
        }
        m_consumer.searchBatch(m_generation, std::move(batch));
      });
      lock.lock();
    }
    next = std::chrono::steady_clock::now() + m_interval;
  }
  lock.unlock();
  tellConsumer([&] {
    TSearchBatch last;
    TSearchSummary summary;
    {
      std::lock_guard taking(m_outMutex);
      last = std::exchange(m_pending, TSearchBatch{});
      summary = m_summary;
    }
    summary.cancelled = m_cancel.load(std::memory_order_relaxed) && !m_gaveUp;
    if (!last.empty()) m_consumer.searchBatch(m_generation, std::move(last));
    m_ended.store(true, std::memory_order_release);
    m_consumer.searchEnded(m_generation, summary);
    m_endTold = true;
  });
  if (m_gaveUp) {
    // The workers still stuck tell nothing when they come back.
    std::lock_guard lock(m_tellMutex);
    m_leftBehind = true;
  }
}

bool TSearchRun::onlyHungCallsRemain() {
  const auto now = std::chrono::steady_clock::now();
  const auto hungFor = [&](const WorkerSlot& slot) {
    return slot.call.load(std::memory_order_acquire) != WorkerSlot::kNoCall ? now - slot.stillSince
                                                                              : std::chrono::steady_clock::duration{};
  };
  unsigned hung = 0;
  std::vector<WorkerSlot*> newlyHung;
  for (const auto& slot : m_slots) {
    const std::int64_t began = slot->callBegan.load(std::memory_order_relaxed);
    const std::uint64_t calls = slot->calls.load(std::memory_order_relaxed);
    if (began != slot->seenBegan) {
      // A call begun since the last look: it has hung, if at all, since it began.
      slot->seenBegan = began;
      slot->seenCalls = calls;
      slot->stillSince = std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(began));
    } else if (calls != slot->seenCalls) {
      // The same call moved on (a folder of many entries being read).
      slot->seenCalls = calls;
      slot->stillSince = now;
    }
    if (hungFor(*slot) >= m_hungCallLimit) {
      ++hung;
      if (noteHung(*slot)) newlyHung.push_back(slot.get());
    }
  }
  if (hung == 0) {
    std::lock_guard work(m_workMutex);
    resumeOrGiveUpPaused();
    return false;
  }
  std::lock_guard work(m_workMutex);
  for (WorkerSlot* slot : newlyHung) hungInRead(*slot);
  resumeOrGiveUpPaused();
  const bool workLeft = !m_stack.empty() || !m_takeOvers.empty() || readWithUnclaimedChunks() != nullptr;
  if (workLeft) {
    // Workers in the place of the hung ones take what is left.
    while (m_workersRunning < hung + m_workerCount && startWorker()) {
    }
  }
  if (workLeft ? m_workersRunning > hung : m_idle.load(std::memory_order_relaxed) + hung < m_workersRunning)
    return false;
  const auto noteGivenUp = [&](const std::string& path) {
    if (m_summary.unreadableFolders++ == 0) {
      m_summary.firstUnreadableFolder = path;
      m_summary.firstUnreadableError = ETIMEDOUT;
    }
  };
  // The folders whose opening hung. One hung inside a folder read was published by another
  // with what answered.
  for (const auto& slot : m_slots) {
    if (hungFor(*slot) >= m_hungCallLimit && slot->folder != nullptr && slot->read == nullptr)
      noteGivenUp(*slot->folder);
  }
  // No worker could be started for what is left: it is not read either.
  for (const WorkItem& item : m_stack) noteGivenUp(item.path);
  for (const std::shared_ptr<FolderRead>& read : m_takeOvers) noteGivenUp(read->item.path);
  m_stack.clear();  // their parents' descriptors go now, not with the last hung thread
  m_takeOvers.clear();
  m_gaveUp = true;
  m_cancel.store(true, std::memory_order_relaxed);
  m_workCv.notify_all();
  return true;
}

void TSearchRun::hungInRead(WorkerSlot& slot) {
  if (slot.read == nullptr) return;
  FolderRead& read = *slot.read;
  if (read.lookUpsBegun) {
    // A hung lookup costs its own entry: what the worker claimed after it is handed back to
    // the others. One that hung on a mount point inside counts at that device only.
    bool onItsDevice = false;
    {
      std::lock_guard place(slot.placeMutex);
      onItsDevice = slot.place == read.lineage->place;
    }
    if (onItsDevice && ++read.hungOnItsDevice >= 2) {
      read.givenUp.store(true, std::memory_order_relaxed);
    } else if (onItsDevice && !read.paused.exchange(true, std::memory_order_relaxed)) {
      m_paused.push_back(slot.read);
    }
    const std::uint64_t word = slot.share.fetch_or(kShareTaken, std::memory_order_acq_rel);
    const std::size_t next = word & 0xffff'ffffu;
    const std::size_t end = (word & ~kShareTaken) >> kShareEnd;
    if ((word & kShareTaken) == 0 && next < end) {
      read.handedBack.emplace_back(next, end);
      m_workCv.notify_all();
      m_lookUpCv.notify_all();
    }
  }
  if (read.publisher == &slot) {
    read.publisher = nullptr;
    m_takeOvers.push_back(slot.read);
    m_workCv.notify_all();
  } else if (slot.helping && !slot.hungInRead) {
    // A former publisher that came back and hung again is no helper: nobody waits for it.
    slot.hungInRead = true;
    ++read.hungHelpers;
    m_lookUpCv.notify_all();
  }
}

void TSearchRun::resumeOrGiveUpPaused() {
  std::erase_if(m_paused, [&](const std::shared_ptr<FolderRead>& read) {
    for (const auto& slot : m_slots) {
      if (slot->read == read && slot->call.load(std::memory_order_acquire) == WorkerSlot::kInCall) return false;
    }
    if (read->hungOnItsDevice >= 2) read->givenUp.store(true, std::memory_order_relaxed);
    read->paused.store(false, std::memory_order_relaxed);
    m_workCv.notify_all();
    m_lookUpCv.notify_all();
    return true;
  });
}

bool TSearchRun::noteHung(WorkerSlot& slot) {
  std::lock_guard lock(slot.placeMutex);
  int inCall = WorkerSlot::kInCall;
  if (!slot.call.compare_exchange_strong(inCall, WorkerSlot::kHung, std::memory_order_acq_rel)) return false;
  m_hungCalls->noteHung(slot.place);
  return true;
}

} // namespace foliant
