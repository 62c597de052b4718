#pragma once
// Reads property values of listed files on worker threads. The owner names the keys it
// wants (restart), hands in files (submit) and collects finished values (takeResults),
// typically when the notify callback, called from a worker, says that results wait.
//
// For each file: one statx, the MIME type from its name, the cache by path and version
// (TPropertyCache), then each provider that accepts the file and provides a missing key
// reads them all with one open, within one read budget (TReadBudget) per file. Nothing
// here touches a user interface.
//
// Threads are started when files are handed in and may be refused (a process limit): the
// reader works with those it gets. Without its watch it starts no worker, and with no
// worker at all a file is given up at once, delivered without values.
//
// Closing never waits for a file: the workers own what they use, the destructor stops them
// and leaves any still inside a library call to finish on its own.
//
// No file holds the owner up past its deadline: a worker still on a file then (a stat or a
// library call that never returns, on a hung share) is left behind, the file is delivered
// without values, and a new worker takes its place. Only a file read in a helper on a slow
// share whose calls each answer goes on, a deadline per call (IBatchProgress::goesOn). Threads left behind are bounded
// (Config::maxStuck): each may hold a descriptor and a thread of the process. Past the
// bound they are not replaced, and with every worker stuck, files that wait past their
// deadline are given up the same way. A thread that comes back is no longer stuck: it
// reads again (or ends, when enough others read), so the reader never stops for good.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/props/IOleSummaryReader.h"
#include "platform/props/IPropertyProvider.h"
#include "platform/props/TMimeDatabase.h"
#include "platform/props/TReadBudget.h"

namespace foliant {

class TPropertyReader {
public:
  struct Config {
    unsigned workers = 0;  // 0: one per core but one, at most 8
    const TMimeDatabase* mime = nullptr;  // null: the system database (it must outlive the workers)
    std::uint64_t budgetBytes = TReadBudget::kDefaultBytes;  // per file
    TReadBudget::Clock::duration budgetTime = TReadBudget::kDefaultTime;  // per file
    // Threads left behind in reads that never return, at most; 0: a share of the process's
    // descriptor limit (kStuckDescriptorShare), between 1 and kMostStuck.
    unsigned maxStuck = 0;
  };
  static constexpr unsigned kStuckDescriptorShare = 16;
  static constexpr unsigned kMostStuck = 64;
  struct Request {
    std::uint32_t entry = 0;
    std::string path;  // raw bytes; a folder's path may end with "/"
  };
  struct Result {
    std::uint32_t entry = 0;
    TPropertySet values;
  };
  struct ProviderStats {
    std::string name;
    std::uint64_t files = 0;  // files this provider read
    std::uint64_t busyNs = 0;  // summed over the workers
  };
  using Providers = std::vector<std::shared_ptr<const IPropertyProvider>>;
  // Called from a worker thread when results become available after the last takeResults.
  using Notify = std::function<void()>;

  TPropertyReader(Providers providers, Notify notify, Config config);
  TPropertyReader(Providers providers, Notify notify) : TPropertyReader(std::move(providers), std::move(notify), Config{}) {}
  // Drops what waits and stops the workers; waits at most kStopWait for those still reading.
  ~TPropertyReader();
  static constexpr std::chrono::milliseconds kStopWait{200};
  TPropertyReader(const TPropertyReader&) = delete;
  TPropertyReader& operator=(const TPropertyReader&) = delete;

  // Drops waiting requests and undelivered results, sets the keys wanted from now on and
  // returns the new ticket. Results of earlier tickets are never delivered.
  std::uint64_t restart(std::vector<TPropertyKey> keys);
  void submit(std::vector<Request> requests);
  [[nodiscard]] std::vector<Result> takeResults();
  // The same without waiting: false (and nothing done) while a worker holds the queue, so a
  // user-interface thread never waits for a worker that the system has put aside.
  bool trySubmit(std::vector<Request>& requests);
  bool tryTakeResults(std::vector<Result>& out);
  [[nodiscard]] std::uint64_t ticket() const;
  [[nodiscard]] const std::vector<TPropertyKey>& keys() const { return m_keys; }
  // No request waits or is being read.
  [[nodiscard]] bool idle() const;
  // Idle, and every result taken: what a caller waiting for all values asks. (Waits for the
  // lock a worker holds while it hands over a result.)
  [[nodiscard]] bool settled() const;
  [[nodiscard]] std::vector<ProviderStats> stats() const;
  // Forgets every value read (the user's Refresh): each file is read again, also one whose
  // read is under way now.
  void clearCache();
  // The owner has every value it asked for and asks for nothing more for now (its listing
  // is whole): the providers let go of what they keep for the next files (the property
  // helpers end but a bare one) at once instead of after their idle grace. Never waits.
  void rest();

  // The providers of the program, most specific first: short names, documents, pictures,
  // music, video (these four from the property module, TPropertyLibraries), then the
  // general file-system properties. OLE documents are read through `ole` when given.
  [[nodiscard]] static Providers standardProviders(std::shared_ptr<const IOleSummaryReader> ole = nullptr);

private:
  struct State;  // what the workers share; it lives as long as the last of them
  void stopWorkers();
  // Starts the watch and workers up to the configured count (with the lock held); false
  // when no worker reads.
  bool startThreads();
  // Hands the requests in (with the lock held); false when none can be read.
  bool enqueue(std::vector<Request>& requests);
  void giveUp(std::vector<Request>& requests);

  std::shared_ptr<State> m_state;
  std::vector<TPropertyKey> m_keys;  // user-interface side copy
  std::thread m_watch;  // gives up files past their deadline
};

} // namespace foliant
