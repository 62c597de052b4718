#pragma once
// The threaded file search: lists a folder, one level or recursively, through the filters of
// TSearchOptions, on worker threads, and hands what it finds to an ISearchConsumer in batches.
//
// Folders are read with openat/fdopendir/readdir and one statx per entry. The start folder
// may be reached through a symbolic link; links met inside are listed, never followed (a
// link to "." cannot loop; a broken link is an entry like any other).
// A folder that cannot be read is skipped, counted and named in the end summary; so is one
// that is a folder it lies in (a loop a file system serves), which is listed, not entered. An entry
// whose lookup fails with anything but "no such file" (gone meanwhile) is listed by name
// without details, and its folder counted and named as partly unreadable. Where the disk
// stops answering inside a folder, what it gave is listed: an entry whose lookup hangs is
// left out, a reading that hangs keeps the names read before (by name, not entered), and the
// folder is counted and named as listed in part (`unansweredFolders`, `unansweredEntries`).
//
// The search runs on a fixed pool (`workers` and one delivery thread); where threads cannot
// be started it does with fewer, down to none: start() then lists on the calling thread and
// returns once the end has been delivered.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/fs/IFolderReader.h"
#include "platform/fs/ISearchConsumer.h"
#include "platform/fs/THungCalls.h"
#include "platform/fs/TSearchOptions.h"

namespace foliant {

class TSearchRun;

class TFileSearch {
public:
  struct Config {
    unsigned workers = 0;                                 // 0: up to 4, by the machine
    std::chrono::milliseconds batchInterval{400};         // at most one batch this often
    std::shared_ptr<IFolderReader> reader;                // null: the real file system
    // A call of a folder's reading or lookups that has not returned for this long (a hung
    // network share) is given up: the folder is listed without what did not answer, once
    // nothing else is left the search ends, and a folder whose opening hung is unreadable. As one
    // file's read, a call of the file system costs the user at most 3 s: this, the delivery
    // thread's look every 50 ms, and handing the end over.
    std::chrono::milliseconds hungCallLimit{2'750};
    // Where the calls that hung are counted and bounded; null: the process's own, shared by
    // every search (THungCalls::processWide).
    std::shared_ptr<THungCalls> hungCalls;
  };

  explicit TFileSearch(ISearchConsumer& consumer);
  TFileSearch(ISearchConsumer& consumer, Config config);
  ~TFileSearch();  // stops a running search as stop() does
  TFileSearch(const TFileSearch&) = delete;
  TFileSearch& operator=(const TFileSearch&) = delete;

  // Stops a running search, then starts one with `options` and returns its generation
  // number (1, 2, ...). Returns at once; results arrive through the consumer.
  std::uint64_t start(TSearchOptions options);
  // Starts again with the options of the last start.
  std::uint64_t refresh();
  // Asks the running search to stop and waits until its threads have ended, at most
  // kStopWait: threads still inside a call of the file system then (a hung network share)
  // are left behind and tell nothing more. Its last batch and its end (summary.cancelled)
  // have been delivered when it returns. Does nothing when idle.
  void stop();
  static constexpr std::chrono::milliseconds kStopWait{250};

  [[nodiscard]] std::uint64_t generation() const;
  // True from start() until the end of that search has been delivered.
  [[nodiscard]] bool running() const;

private:
  ISearchConsumer& m_consumer;
  Config m_config;
  TSearchOptions m_lastOptions;
  std::uint64_t m_generation = 0;
  std::shared_ptr<TSearchRun> m_run;
};

} // namespace foliant
