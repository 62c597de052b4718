#pragma once
// Computes the size of folders (the bytes of every file below them) on a small pool of
// threads. Symbolic links are not followed; unreadable subfolders add nothing.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs/IFolderReader.h"

namespace foliant {

class TFolderSizer {
public:
  // Called on a pool thread when a size is known: the request's key and ticket, the byte
  // count. Not called for requests dropped by cancelAll().
  using ResultCallback = std::function<void(std::uint64_t ticket, std::uint64_t key,
                                            std::int64_t bytes)>;

  explicit TFolderSizer(ResultCallback onResult, unsigned threads = 2,
                        std::shared_ptr<IFolderReader> reader = {});
  ~TFolderSizer();
  TFolderSizer(const TFolderSizer&) = delete;
  TFolderSizer& operator=(const TFolderSizer&) = delete;

  // Queues the folder at `path` (raw bytes). The result carries `key` and the ticket
  // current at the time of the request. Where no pool thread could be started, the size is
  // computed and reported before this returns.
  void request(std::string path, std::uint64_t key);
  // Drops every queued request, abandons those in progress and returns the new ticket;
  // results of older tickets are never reported.
  std::uint64_t cancelAll();
  [[nodiscard]] std::uint64_t ticket() const;

  // Bytes of every file below `path`; stops early (returning what it has) when `stop`
  // says so.
  static std::int64_t folderBytes(IFolderReader& reader, const std::string& path,
                                  const std::function<bool()>& stop);

private:
  struct Request {
    std::string path;
    std::uint64_t key;
    std::uint64_t ticket;
  };
  void poolLoop();

  ResultCallback m_onResult;
  std::shared_ptr<IFolderReader> m_reader;
  mutable std::mutex m_mutex;
  std::condition_variable m_cv;
  std::deque<Request> m_queue;
  std::uint64_t m_ticket = 1;
  bool m_quit = false;
  std::vector<std::thread> m_threads;
};

} // namespace foliant
