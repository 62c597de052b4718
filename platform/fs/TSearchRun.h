#pragma once
// One file search in progress: its worker threads, its work stack and its delivery thread.
// Private to TFileSearch.
//
// The threads are a fixed pool: the workers and one delivery thread. A folder hands its
// lookups to the workers that are idle (one entry at a time, a big folder in chunks), never
// to threads of its own, so that slow lookups (a network share) run side by side. Where a
// thread cannot be started the search does with those that did, and with none the calling
// thread does the work (and the delivery) itself before start() returns.
//
// Each thread holds the run: one stuck in a call that does not return (a hung file system)
// can be left behind by finish(), and the run stays valid for it until it ends. A worker
// stuck in a call of the file system for longer than `hungCallLimit` (since the call began,
// or a long read of a folder last moved) is counted as hung in `THungCalls`, and while other
// work is left a new worker takes its place. A hung call costs its own entry only: a folder
// whose reading or one of whose lookups hangs is published with what answered by its owner,
// or, when the owner is the one stuck, by another worker that takes the folder over; the
// entries that did not answer are left out and counted (`unansweredEntries`). The lookups
// a stuck worker had claimed and not begun are handed back and looked up by the others: a
// hung lookup costs its own entry. When one hangs on the folder's own device, nobody begins
// another there until the lookups under way with it have answered or hung too: where a
// second has hung (a file system that holds the folder while one hangs), nobody begins
// another there, each would hang as well; otherwise the lookups go on.
// When nothing is left but hung calls, the search gives up the folders it could not open
// (unreadable, ETIMEDOUT) and ends without them. A place that holds its bound of hung calls
// is not asked again: its calls fail at once (ETIMEDOUT). Calls are counted at the device
// they reach: a mount point's own (from the mount table), not the folder's that holds it, and
// the start folder's where its path leads (a local link into a share: the share's).
//
// A folder that is one it lies in (same device and inode) is listed but not entered.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/MappedAllocator.h"
#include "platform/fs/IFolderReader.h"
#include "platform/fs/ISearchConsumer.h"
#include "platform/fs/THungCalls.h"
#include "platform/fs/TFileMask.h"
#include "platform/fs/TSearchOptions.h"

namespace foliant {

class TSearchRun : public std::enable_shared_from_this<TSearchRun> {
public:
  TSearchRun(TSearchOptions options, std::uint64_t generation, ISearchConsumer& consumer,
             std::shared_ptr<IFolderReader> reader, unsigned workers,
             std::chrono::milliseconds interval, std::chrono::milliseconds hungCallLimit,
             std::shared_ptr<THungCalls> hungCalls);
  ~TSearchRun();
  TSearchRun(const TSearchRun&) = delete;
  TSearchRun& operator=(const TSearchRun&) = delete;

  // Starts the threads; with none, does the whole search on this thread first.
  void start();
  void cancel();
  // Waits up to `bound` for the threads to end and joins them: true. Otherwise they are left
  // behind and the consumer hears nothing more from them: what was found and not yet
  // delivered, and the end (cancelled), are delivered here, and the result is false.
  bool finish(std::chrono::milliseconds bound);
  [[nodiscard]] bool ended() const { return m_ended.load(std::memory_order_acquire); }
  [[nodiscard]] bool onDeliveryThread() const;

private:
  using Place = THungCalls::Place;
  // An opened folder and those it lies in: where its calls run, and what a folder below it
  // must not be.
  struct Lineage {
    Place place;
    std::uint64_t inode = 0;
    bool known = false;  // device and inode known
    std::string path;
    std::shared_ptr<const Lineage> parent;
  };
  // A folder waiting to be read: opened through its parent's handle, which stays open
  // until every child has been opened.
  struct WorkItem {
    std::shared_ptr<TOpenFolder> parent;
    Place place;  // where its opening runs
    std::shared_ptr<const Lineage> lineage;  // the parent's; none for the start folder
    std::string path;             // raw bytes, for masks and reports
    std::size_t nameStart = 0;    // where the last component starts in `path`
    std::uint32_t folderId = 0;
  };
  // What one folder yielded, before it is published.
  struct FolderHarvest {
    TSearchBatch found;                // entries only
    std::vector<std::string> subfolders;
    std::uint64_t unanswered = 0;      // entries whose lookup did not answer
  };

  // An entry read from a folder, waiting for its lookup.
  struct Candidate {
    std::size_t nameOffset;  // into the folder's names, each followed by a NUL
    std::uint32_t nameLength;
    unsigned char type;      // the folder's d_type: the kind when the lookup fails
    bool nameMatches;
  };
  struct WorkerSlot;
  // One folder being read: its names, then their lookups in chunks, claimed by its publisher
  // and by workers that are idle. Every thread working on it holds it, so that one stuck in
  // a call can be left behind: what it writes when it comes back goes nowhere.
  struct FolderRead {
    enum Reading : int { kReading, kAppending, kRead, kTaken };
    WorkItem item;
    std::shared_ptr<TOpenFolder> folder;
    std::shared_ptr<const Lineage> lineage;
    std::vector<std::pair<std::string, Place>> mountsInside;  // entries that are mount points
    TMappedVector<Candidate> candidates;
    TMappedString names;  // each followed by its NUL, for statEntry
    // The owner appends names as kReading -> kAppending -> kReading; whoever takes the folder
    // over from an owner stuck in the reading sets kTaken, and the owner appends no more.
    std::atomic<int> reading{kReading};
    TMappedVector<TFileStat> stats;
    TMappedVector<int> errors;  // per entry (atomically): 0, an errno, or kNotLookedUp
    std::size_t chunk = 1;      // entries claimed at a time
    std::atomic<std::size_t> nextChunk{0};
    std::atomic<bool> givenUp{false};  // two of its lookups hung on its device: nobody begins another
    // One hung on its device: nobody begins another until those under way have answered or hung.
    std::atomic<bool> paused{false};
    // Guarded by m_workMutex.
    unsigned hungOnItsDevice = 0;  // its lookups found stuck on its own device
    bool lookUpsBegun = false;
    // What workers found stuck had claimed and not begun, [from, to): taken after the chunks.
    std::vector<std::pair<std::size_t, std::size_t>> handedBack;
    bool readCutShort = false;  // its reading hung: the names after it are not known
    unsigned helpersInside = 0;
    unsigned hungHelpers = 0;  // of those inside, the ones stuck in a call
    WorkerSlot* publisher = nullptr;  // none while it waits to be taken over
    [[nodiscard]] bool hasUnclaimedChunks() const;
    [[nodiscard]] const Place& placeOf(std::string_view name) const;
  };
  static constexpr std::size_t kLookUpChunk = 2048;
  static constexpr int kNotLookedUp = -1;  // the search was stopped first

  // What the delivery thread watches of one worker: whether it is inside a call of the file
  // system, and how many calls (or entries read) it has finished.
  struct WorkerSlot {
    enum CallState : int { kNoCall, kInCall, kHung };
    std::atomic<int> call{kNoCall};
    std::atomic<std::uint64_t> calls{0};
    // When the call under way began (steady clock, nanoseconds).
    std::atomic<std::int64_t> callBegan{0};
    const std::string* folder = nullptr;  // what it works on; guarded by m_workMutex
    std::shared_ptr<FolderRead> read;     // the folder read it works in; guarded by m_workMutex
    bool helping = false;                 // in read's lookups as a helper; guarded by m_workMutex
    bool hungInRead = false;              // counted in read->hungHelpers; guarded by m_workMutex
    // Its share of a folder's lookups: the next entry and the end of what it claimed, in one
    // word (`kShareEnd` shifts the end, entries are counted in 32 bits as in the listing), so
    // that the rest is taken from it in one step when it is found stuck (`kShareTaken`).
    std::atomic<std::uint64_t> share{0};
    // Where its calls run; written by the worker only, read by others under placeMutex.
    std::mutex placeMutex;
    Place place;
    THungCalls* hungCalls = nullptr;
    // Seen by the delivery thread only: the call it last saw and since when it has not moved.
    std::int64_t seenBegan = 0;
    std::uint64_t seenCalls = 0;
    std::chrono::steady_clock::time_point stillSince;
  };
  // How often the delivery thread looks for calls that hang: a call is given up at most this
  // long after its limit.
  static constexpr std::chrono::milliseconds kWatchInterval{50};
  class WatchedCall;

  enum class Work { None, Folder, LookUps, TakeOver };
  template <class Body>
  bool startThread(std::thread& into, Body body);
  // Under m_outMutex: one more worker on a slot of its own; false when none could start.
  bool startWorker();
  void threadEnded();
  // Runs `call` as a watched call of the file system at `place`, or fails it at once with
  // ETIMEDOUT where `place` holds its bound of hung calls.
  template <class Call>
  int callAt(const Place& place, Call call);
  void enterPlace(const Place& place);
  // Where the start folder's name lies: the device mounted there, else its path.
  Place startFolderPlace() const;
  // Where the start folder's opening runs: where its path leads, the links on its way followed
  // (a local link into a share waits on the share). A path with no link costs one call; one
  // with links is followed by the gate under the search's own limit, a lookup that hangs
  // counted where it hangs. Nothing when that is not known (a lookup hung, or a place on the
  // way holds its bound).
  std::optional<Place> startFolderReached();
  // A folder's path as its calls reach it: below the start folder's own.
  std::string reachedPathOf(const std::string& path) const;
  // The mount points of the mount table, read by the worker that opens the start folder.
  void readMountPoints();
  std::vector<std::pair<std::string, Place>> mountsInside(const std::string& folder) const;
  // Runs `tell` (which tells the consumer) unless the threads were left behind.
  template <class Tell>
  void tellConsumer(Tell tell);
  void workerLoop(WorkerSlot* slot);
  Work takeWork(WorkItem& item, std::shared_ptr<FolderRead>& read);
  std::shared_ptr<FolderRead> readWithUnclaimedChunks() const;
  void finishWork(std::vector<WorkItem> children);
  // Nothing when the folder was taken over by another worker, which finishes it.
  std::optional<std::vector<WorkItem>> processFolder(WorkItem& item);
  std::optional<std::vector<WorkItem>> takeOver(const std::shared_ptr<FolderRead>& read);
  // The names; false when another worker took the folder over meanwhile.
  bool readNames(FolderRead& read);
  // The lineage of a folder just opened; null, with the loop noted, when it is one it lies in.
  std::shared_ptr<const Lineage> lineageOf(const WorkItem& item, const TOpenFolder& folder);
  // Looks the names up (a folder of many entries shared with the workers that are idle) and
  // publishes what answered; nothing when the folder was taken over meanwhile.
  std::optional<std::vector<WorkItem>> lookUpAndPublish(const std::shared_ptr<FolderRead>& read);
  void lookUpChunks(FolderRead& read);
  // The next entries of the folder to look up, [from, to): a handed-back rest, else a chunk.
  std::optional<std::pair<std::size_t, std::size_t>> claimLookUps(FolderRead& read);
  void lookUpEntry(FolderRead& read, std::size_t i);
  static constexpr unsigned kShareEnd = 32;
  static constexpr std::uint64_t kShareTaken = std::uint64_t{1} << 63;
  void leaveRead(FolderRead& read);
  // What answered of a folder's lookups; the names of a folder whose reading hung, as read.
  FolderHarvest collect(FolderRead& read);
  FolderHarvest collectNames(FolderRead& read);
  static TFileStat byNameOnly(const Candidate& candidate);
  void harvestEntry(const FolderRead& read, std::size_t i, const TFileStat& stat, FolderHarvest& out,
                    bool enter = true);
  std::vector<WorkItem> publish(FolderRead& read, FolderHarvest& harvest);
  void noteUnreadable(const std::string& path, int error);
  void notePartlyUnreadable(const std::string& path, int error);
  void noteUnanswered(const std::string& path, std::uint64_t entries);
  void noteLoop(const std::string& path, const std::string& ancestor);
  void deliveryLoop();
  // Called by the delivery thread under m_outMutex: counts the calls that hung, drops the
  // lookups of their folders that nobody began and replaces their workers while other work
  // is left. True, with their folders noted as unreadable, when nothing is left but workers
  // stuck in calls beyond the limit (or no worker could take what is left).
  bool onlyHungCallsRemain();
  // Counts the slot's call as hung once (in m_hungCalls, until it returns): true the first time.
  bool noteHung(WorkerSlot& slot);
  // Under m_workMutex, for a worker just found hung inside a folder read: its folder is taken
  // over by another when it was the one to publish it, else the publisher no longer waits for it.
  void hungInRead(WorkerSlot& slot);
  // Under both locks, by the delivery thread: the paused folders whose lookups under way have
  // all answered or hung go on, or are given up where a second hung.
  void resumeOrGiveUpPaused();

  const TSearchOptions m_options;
  const TFileMask m_mask;
  const std::uint64_t m_generation;
  ISearchConsumer& m_consumer;
  const std::shared_ptr<IFolderReader> m_reader;
  const std::chrono::milliseconds m_interval;
  const unsigned m_workerCount;
  const std::chrono::milliseconds m_hungCallLimit;
  const std::shared_ptr<THungCalls> m_hungCalls;
  std::string m_root;  // the start folder's path
  std::string m_rootReached;  // where it leads, when a link on its way leads elsewhere; written before any folder is read
  std::vector<std::pair<std::string, Place>> m_mountPoints;  // by path; written before any folder is read
  // One per worker, replacements included; grows on the delivery thread, under m_outMutex.
  std::vector<std::unique_ptr<WorkerSlot>> m_slots;
  // Workers started in place of hung ones: a listing of many hung places starts a few, not
  // one per hung call.
  unsigned m_replacements = 0;  // guarded by m_outMutex
  static constexpr unsigned kMaxReplacementsPerWorker = 4;
  std::atomic<bool> m_cancel{false};
  std::atomic<bool> m_ended{false};

  std::mutex m_workMutex;  // guards the work stack, the busy count, the shared lookups and the folders to take over
  std::condition_variable m_workCv;
  std::condition_variable m_lookUpCv;  // a helper left a share
  std::vector<WorkItem> m_stack;  // LIFO: keeps few parent handles open at a time
  std::vector<std::shared_ptr<FolderRead>> m_lookUps;
  std::vector<std::shared_ptr<FolderRead>> m_takeOvers;  // folders whose publisher hung
  std::vector<std::shared_ptr<FolderRead>> m_paused;     // folders whose lookups are paused
  unsigned m_busy = 0;
  std::atomic<unsigned> m_idle{0};  // workers waiting for work; changed under m_workMutex
  bool m_workDone = false;

  std::mutex m_outMutex;  // guards what waits for delivery
  std::condition_variable m_outCv;
  TSearchBatch m_pending;
  TSearchSummary m_summary;
  std::uint32_t m_nextFolderId = 1;
  unsigned m_workersRunning = 0;
  unsigned m_threadsRunning = 0;  // started threads that have not ended
  std::atomic<bool> m_leftBehind{false};
  bool m_gaveUp = false;  // guarded by m_outMutex

  std::mutex m_tellMutex;  // held while the consumer is told anything
  bool m_endTold = false;  // guarded by m_tellMutex

  std::vector<std::thread> m_workers;  // replacements are added under m_outMutex
  std::thread m_delivery;
};

} // namespace foliant
