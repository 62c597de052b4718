#pragma once
// Computes the size of folders (the bytes of every file below them) on a small pool of
// threads. Symbolic links are not followed; unreadable subfolders add nothing. A call of the
// file system that has not returned `hungCallLimit` after it began (a hung share) gives its
// folder up: it gets no size, its thread is left behind and another takes its place, so the
// folders after it are sized. Threads left so are counted in `THungCalls` at the device of
// their folder (the mount holding it, or holding where the links on its way lead): once a
// device holds its bound, its folders are given up unasked until one of them returns, and
// folders of other devices are sized as before.
// The destructor waits at most kStopWait: a thread stuck in a call of a hung file system is
// left behind and reports nothing more.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/fs/FileSystemAsk.h"
#include "platform/fs/IFolderReader.h"

namespace foliant {

class TFolderSizer {
public:
  // Called on a pool thread when a size is known: the request's key and ticket, the byte
  // count. Not called for requests dropped by cancelAll().
  using ResultCallback = std::function<void(std::uint64_t ticket, std::uint64_t key,
                                            std::int64_t bytes)>;

  explicit TFolderSizer(ResultCallback onResult, unsigned threads = 2,
                        std::shared_ptr<IFolderReader> reader = {},
                        std::chrono::milliseconds hungCallLimit = kHungCallLimit,
                        std::shared_ptr<THungCalls> hungCalls = {});  // default: the process's
  ~TFolderSizer();
  static constexpr std::chrono::milliseconds kStopWait{250};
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
  // says so. Each call of the file system is marked on `watch` when one is given.
  static std::int64_t folderBytes(IFolderReader& reader, const std::string& path,
                                  const std::function<bool()>& stop, TCallWatch* watch = nullptr);

private:
  // Shared with the pool's threads: one left behind keeps it.
  struct State;

  std::shared_ptr<State> m_state;
};

} // namespace foliant
