#pragma once
// One file search in progress: its worker threads, its work stack and its delivery thread.
// Private to TFileSearch.
//
// The threads are a fixed pool: the workers and one delivery thread. A folder of many
// entries hands chunks of its lookups to the workers that are idle, never to threads of its
// own. Where a thread cannot be started the search does with those that did, and with none
// the calling thread does the work (and the delivery) itself before start() returns.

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
#include "platform/fs/TFileMask.h"
#include "platform/fs/TSearchOptions.h"

namespace foliant {

class TSearchRun {
public:
  TSearchRun(TSearchOptions options, std::uint64_t generation, ISearchConsumer& consumer,
             std::shared_ptr<IFolderReader> reader, unsigned workers,
             std::chrono::milliseconds interval);
  ~TSearchRun();  // cancels and joins
  TSearchRun(const TSearchRun&) = delete;
  TSearchRun& operator=(const TSearchRun&) = delete;

  void cancel();
  void join();
  [[nodiscard]] bool ended() const { return m_ended.load(std::memory_order_acquire); }
  [[nodiscard]] bool onDeliveryThread() const;

private:
  // A folder waiting to be read: opened through its parent's handle, which stays open
  // until every child has been opened.
  struct WorkItem {
    std::shared_ptr<TOpenFolder> parent;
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
    const TOpenFolder* folder;
    const char* names;
    const Candidate* candidates;
    std::size_t count;
    TFileStat* stats;
    int* errors;                           // per entry: 0, an errno, or kNotLookedUp
    std::atomic<std::size_t> nextChunk{0};
    unsigned helpersInside = 0;            // guarded by m_workMutex
    [[nodiscard]] bool hasUnclaimedChunks() const;
  };
  static constexpr std::size_t kLookUpChunk = 2048;
  static constexpr int kNotLookedUp = -1;  // the search was stopped first

  enum class Work { None, Folder, LookUps };
  void startThreads();
  void workerLoop();
  Work takeWork(WorkItem& item, LookUpShare*& share);
  LookUpShare* shareWithUnclaimedChunks() const;
  void finishWork(std::vector<WorkItem> children);
  std::vector<WorkItem> processFolder(WorkItem& item);
  void harvest(TOpenFolder& folder, const std::string& path, FolderHarvest& out);
  // Fills stats[i] and errors[i] for every candidate; a folder of many entries shares its
  // lookups with the workers that are idle.
  void lookUp(const TOpenFolder& folder, const TMappedString& names,
              const TMappedVector<Candidate>& candidates, TFileStat* stats, int* errors);
  void lookUpChunks(LookUpShare& share);
  void leaveShare(LookUpShare& share);
  std::vector<WorkItem> publish(const WorkItem& item, std::shared_ptr<TOpenFolder> folder,
                                FolderHarvest& harvest);
  void noteUnreadable(const std::string& path, int error);
  void notePartlyUnreadable(const std::string& path, int error);
  void deliveryLoop();

  const TSearchOptions m_options;
  const TFileMask m_mask;
  const std::uint64_t m_generation;
  ISearchConsumer& m_consumer;
  const std::shared_ptr<IFolderReader> m_reader;
  const std::chrono::milliseconds m_interval;
  const unsigned m_workerCount;
  std::atomic<bool> m_cancel{false};
  std::atomic<bool> m_ended{false};

  std::mutex m_workMutex;  // guards the work stack, the busy count and the shared lookups
  std::condition_variable m_workCv;
  std::condition_variable m_lookUpCv;  // a helper left a share
  std::vector<WorkItem> m_stack;  // LIFO: keeps few parent handles open at a time
  std::vector<LookUpShare*> m_lookUps;
  unsigned m_busy = 0;
  bool m_workDone = false;

  std::mutex m_outMutex;  // guards what waits for delivery
  std::condition_variable m_outCv;
  TSearchBatch m_pending;
  TSearchSummary m_summary;
  std::uint32_t m_nextFolderId = 1;
  unsigned m_workersRunning = 0;

  std::vector<std::thread> m_workers;
  std::thread m_delivery;
};

} // namespace foliant
