#pragma once
// Reads property values of listed files on worker threads. The owner names the keys it
// wants (restart), hands in files (submit) and collects finished values (takeResults),
// typically when the notify callback, called from a worker, says that results wait.
//
// For each file: one statx, the MIME type from its name, the cache by (device, inode,
// modification time), then each provider that accepts the file and provides a missing key
// reads them all with one open. Nothing here touches a user interface.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/props/IOleSummaryReader.h"
#include "platform/props/IPropertyProvider.h"
#include "platform/props/TMimeDatabase.h"
#include "platform/props/TPropertyCache.h"

namespace foliant {

class TPropertyReader {
public:
  struct Config {
    unsigned workers = 0;  // 0: one per core but one, at most 8
    const TMimeDatabase* mime = nullptr;  // null: the system database
  };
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
  ~TPropertyReader();  // drops what waits and joins the workers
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
  [[nodiscard]] std::uint64_t ticket() const { return m_ticket.load(); }
  [[nodiscard]] const std::vector<TPropertyKey>& keys() const { return m_keys; }
  // No request waits or is being read.
  [[nodiscard]] bool idle() const;
  // Idle, and every result taken: what a caller waiting for all values asks. (Waits for the
  // lock a worker holds while it hands over a result.)
  [[nodiscard]] bool settled() const;
  [[nodiscard]] std::vector<ProviderStats> stats() const;
  void clearCache() { m_cache.clear(); }

  // The providers of the program, most specific first: short names, documents, pictures,
  // music, video, then the general file-system properties. OLE documents are read through
  // `ole` when given.
  [[nodiscard]] static Providers standardProviders(std::shared_ptr<const IOleSummaryReader> ole = nullptr);

private:
  struct Job {
    std::uint64_t ticket;
    Request request;
  };
  void work();
  Result readOne(const Job& job, std::vector<TPropertyKey> keys);
  void deliver(std::uint64_t ticket, Result result);

  Providers m_providers;
  Notify m_notify;
  const TMimeDatabase& m_mime;
  TPropertyCache m_cache;
  std::vector<TPropertyKey> m_keys;  // user-interface side copy

  mutable std::mutex m_lock;
  std::condition_variable m_wake;
  std::deque<Job> m_queue;
  std::vector<TPropertyKey> m_workerKeys;  // guarded by m_lock
  std::vector<Result> m_results;
  // Requests waiting or being read; read without the lock so that the window never waits
  // for a worker to ask whether work remains.
  std::atomic<std::uint64_t> m_pending{0};
  bool m_notified = false;
  bool m_stopping = false;
  std::atomic<std::uint64_t> m_ticket{0};
  std::unique_ptr<std::atomic<std::uint64_t>[]> m_files;
  std::unique_ptr<std::atomic<std::uint64_t>[]> m_busyNs;
  std::vector<std::thread> m_workers;
};

} // namespace foliant
