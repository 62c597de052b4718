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
// or a long read of a folder last moved) is counted as hung in `THungCalls`; the lookups of
// its folder that nobody began are dropped, and while other work is left a new worker takes
// its place. When nothing is left but hung calls, the search gives their folders up
// (unreadable, ETIMEDOUT) and ends without them. A place that holds its bound of hung calls
// is not asked again: its calls fail at once (ETIMEDOUT).
//
// A folder that is one it lies in (same device and inode) is listed but not entered.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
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
    std::shared_ptr<const Lineage> lineage;  // the parent's; none for the start folder
    std::string path;             // raw bytes, for masks and reports
    std::size_t nameStart = 0;    // where the last component starts in `path`
    std::uint32_t folderId = 0;
  };
  // What one folder yielded, before it is published.
  struct FolderHarvest {
    TSearchBatch found;                // entries only
    std::vector<std::string> subfolders;
  };

  // An entry read from a folder, waiting for its lookup.
  struct Candidate {
    std::size_t nameOffset;  // into the folder's names, each followed by a NUL
    std::uint32_t nameLength;
    unsigned char type;      // the folder's d_type: the kind when the lookup fails
    bool nameMatches;
  };
  // A folder's lookups in chunks, claimed by its own worker and by workers that are idle;
  // the folder's worker waits only for the chunks others have begun.
  struct LookUpShare {
    const std::string* path;
    const Place* place;
    const TOpenFolder* folder;
    const char* names;
    const Candidate* candidates;
    std::size_t count;
    std::size_t chunk;                     // entries claimed at a time
    TFileStat* stats;
    int* errors;                           // per entry: 0, an errno, or kNotLookedUp
    std::atomic<std::size_t> nextChunk{0};
    std::atomic<bool> givenUp{false};      // a lookup hung: nobody begins another
    unsigned helpersInside = 0;            // guarded by m_workMutex
    [[nodiscard]] bool hasUnclaimedChunks() const;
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

  enum class Work { None, Folder, LookUps };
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
  Place startFolderPlace() const { return Place{0, m_root}; }
  // Runs `tell` (which tells the consumer) unless the threads were left behind.
  template <class Tell>
  void tellConsumer(Tell tell);
  void workerLoop(WorkerSlot* slot);
  Work takeWork(WorkItem& item, LookUpShare*& share);
  LookUpShare* shareWithUnclaimedChunks() const;
  void finishWork(std::vector<WorkItem> children);
  std::vector<WorkItem> processFolder(WorkItem& item);
  void harvest(TOpenFolder& folder, const Lineage& lineage, FolderHarvest& out);
  // The lineage of a folder just opened; null, with the loop noted, when it is one it lies in.
  std::shared_ptr<const Lineage> lineageOf(const WorkItem& item, const TOpenFolder& folder);
  // Fills stats[i] and errors[i] for every candidate; a folder of many entries shares its
  // lookups with the workers that are idle.
  void lookUp(const std::string& path, const Place& place, const TOpenFolder& folder, const TMappedString& names,
              const TMappedVector<Candidate>& candidates, TFileStat* stats, int* errors);
  void lookUpChunks(LookUpShare& share);
  void leaveShare(LookUpShare& share);
  std::vector<WorkItem> publish(const WorkItem& item, std::shared_ptr<TOpenFolder> folder,
                                const std::shared_ptr<const Lineage>& lineage, FolderHarvest& harvest);
  void noteUnreadable(const std::string& path, int error);
  void notePartlyUnreadable(const std::string& path, int error);
  void noteLoop(const std::string& path, const std::string& ancestor);
  void deliveryLoop();
  // Called by the delivery thread under m_outMutex: counts the calls that hung, drops the
  // lookups of their folders that nobody began and replaces their workers while other work
  // is left. True, with their folders noted as unreadable, when nothing is left but workers
  // stuck in calls beyond the limit (or no worker could take what is left).
  bool onlyHungCallsRemain();
  // Counts the slot's call as hung once (in m_hungCalls, until it returns).
  void noteHung(WorkerSlot& slot);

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
  // One per worker, replacements included; grows on the delivery thread, under m_outMutex.
  std::vector<std::unique_ptr<WorkerSlot>> m_slots;
  // Workers started in place of hung ones: a listing of many hung places starts a few, not
  // one per hung call.
  unsigned m_replacements = 0;  // guarded by m_outMutex
  static constexpr unsigned kMaxReplacementsPerWorker = 4;
  std::atomic<bool> m_cancel{false};
  std::atomic<bool> m_ended{false};

  std::mutex m_workMutex;  // guards the work stack, the busy count and the shared lookups
  std::condition_variable m_workCv;
  std::condition_variable m_lookUpCv;  // a helper left a share
  std::vector<WorkItem> m_stack;  // LIFO: keeps few parent handles open at a time
  std::vector<LookUpShare*> m_lookUps;
  unsigned m_busy = 0;
  std::atomic<unsigned> m_idle{0};  // workers waiting for work; changed under m_workMutex
  unsigned m_waitingForHelpers = 0;  // folders' workers waiting for their lookups' helpers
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
