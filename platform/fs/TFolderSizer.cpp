#include "platform/fs/TFolderSizer.h"

#include <algorithm>

#include "platform/base/SaturatingSum.h"
#include "platform/base/ThreadStart.h"
#include "platform/fs/TPosixFolderReader.h"

namespace foliant {

TFolderSizer::TFolderSizer(ResultCallback onResult, unsigned threads,
                           std::shared_ptr<IFolderReader> reader)
    : m_onResult(std::move(onResult)), m_reader(reader ? std::move(reader) : posixFolderReader()) {
  for (unsigned i = 0; i < std::max(threads, 1u); ++i) {
    std::optional<std::thread> thread = tryStartThread([this] { poolLoop(); });
    if (!thread) break;  // fewer threads; with none, requests are answered as they come
    m_threads.push_back(std::move(*thread));
  }
}

TFolderSizer::~TFolderSizer() {
  {
    std::lock_guard lock(m_mutex);
    m_quit = true;
    ++m_ticket;
    m_queue.clear();
  }
  m_cv.notify_all();
  for (std::thread& t : m_threads) t.join();
}

void TFolderSizer::request(std::string path, std::uint64_t key) {
  if (m_threads.empty()) {
    m_onResult(ticket(), key, folderBytes(*m_reader, path, [] { return false; }));
    return;
  }
  {
    std::lock_guard lock(m_mutex);
    m_queue.push_back({std::move(path), key, m_ticket});
  }
  m_cv.notify_one();
}

std::uint64_t TFolderSizer::cancelAll() {
  std::lock_guard lock(m_mutex);
  m_queue.clear();
  return ++m_ticket;
}

std::uint64_t TFolderSizer::ticket() const {
  std::lock_guard lock(m_mutex);
  return m_ticket;
}

void TFolderSizer::poolLoop() {
  while (true) {
    Request request;
    {
      std::unique_lock lock(m_mutex);
      m_cv.wait(lock, [&] { return m_quit || !m_queue.empty(); });
      if (m_quit) return;
      request = std::move(m_queue.front());
      m_queue.pop_front();
    }
    const auto stale = [&] {
      std::lock_guard lock(m_mutex);
      return m_quit || m_ticket != request.ticket;
    };
    const std::int64_t bytes = folderBytes(*m_reader, request.path, stale);
    // Checked and reported under one look at the ticket: a cancelAll() that returned before
    // this point is never followed by a result of its older ticket.
    std::unique_lock lock(m_mutex);
    if (m_quit || m_ticket != request.ticket) continue;
    lock.unlock();
    m_onResult(request.ticket, request.key, bytes);
  }
}

std::int64_t TFolderSizer::folderBytes(IFolderReader& reader, const std::string& path,
                                       const std::function<bool()>& stop) {
  struct Level {
    std::unique_ptr<TOpenFolder> folder;
    std::vector<std::string> subfolders;
  };
  std::int64_t total = 0;
  std::vector<Level> stack;
  const auto enter = [&](const TOpenFolder* parent, const char* name) {
    int error = 0;
    Level level;
    level.folder = reader.openFolder(parent, name, error);
    if (!level.folder) return;
    reader.readFolder(*level.folder, [&](std::string_view entryName, unsigned char) {
      TFileStat stat;
      if (reader.statEntry(*level.folder, entryName.data(), stat) != 0) return true;
      if (stat.isFolder()) {
        level.subfolders.emplace_back(entryName);
      } else if (!stat.isSymlink()) {
        total = addSaturating(total, stat.size);
      }
      return true;
    });
    stack.push_back(std::move(level));
  };
  enter(nullptr, path.c_str());
  std::size_t checks = 0;
  while (!stack.empty()) {
    if (++checks % 64 == 0 && stop()) break;
    Level& top = stack.back();
    if (top.subfolders.empty()) {
      stack.pop_back();
      continue;
    }
    const std::string name = std::move(top.subfolders.back());
    top.subfolders.pop_back();
    enter(top.folder.get(), name.c_str());
  }
  return total;
}

} // namespace foliant
