#include "output/summary/ListSubfolders.h"

#include "gridout/NoCaseOrder.h"
#include "platform/fs/FileSystemAsk.h"
#include "platform/fs/TMountTable.h"
#include "platform/fs/TPosixFolderReader.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

namespace foliant {
namespace {

using Clock = std::chrono::steady_clock;
using Place = THungCalls::Place;

// How often a wait for a folder looks at the stop and at a call that hangs: a Cancel ends it
// well within a second.
constexpr std::chrono::milliseconds kStopLook{50};
// A caller that waits is woken once this many answers are ready past the one it waits for:
// not a wake-up per folder while the thread is ahead of it.
constexpr std::size_t kWakeAfter = 32;
// How long the asker's end waits for its thread to see it before leaving it behind.
constexpr std::chrono::milliseconds kEndWait{250};

std::int64_t nowTicks() { return Clock::now().time_since_epoch().count(); }

// What the waiting side sees of one asking thread: when its call under way last moved (a
// name read, a lookup begun), 0 between folders.
struct CallWatch {
  std::atomic<std::int64_t> moved{0};
  void mark() { moved.store(nowTicks(), std::memory_order_relaxed); }
};

std::string withoutEndSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

// The mount points with a known device, without their trailing "/", read once per thread.
using MountPoints = std::vector<std::pair<std::string, std::uint64_t>>;

MountPoints mountPoints() {
  MountPoints points;
  const TMountTable table = TMountTable::current();
  for (const TMount& mount : table.mounts())
    if (mount.device != 0)
      points.emplace_back(withoutEndSlash(mount.mountPoint), mount.device);
  return points;
}

// Where the reading of `folder` runs: the device mounted deepest at or above it (as the file
// search counts a start folder), else the folder itself. Of a path mounted over twice the
// last mount is the one seen.
Place placeOf(const std::string& folder, const MountPoints& mounts) {
  const std::string path = withoutEndSlash(folder);
  const std::pair<std::string, std::uint64_t>* holder = nullptr;
  for (const auto& mount : mounts) {
    const std::string& at = mount.first;
    const bool holds =
        path.starts_with(at) && (path.size() == at.size() || at.back() == '/' || path[at.size()] == '/');
    if (holds && (holder == nullptr || at.size() >= holder->first.size()))
      holder = &mount;
  }
  return holder != nullptr ? Place{holder->second, {}} : Place{0, path};
}

} // namespace

struct TSubfolderAsker::Shared {
  std::vector<std::string> folders;
  bool includeHidden = false;
  const std::atomic<bool>* stop = nullptr;
  std::shared_ptr<IFolderReader> reader;
  std::shared_ptr<THungCalls> hungCalls;
  std::chrono::milliseconds limit{};
  std::atomic<bool> quit{false};  // the asker ended

  std::mutex mutex;
  std::condition_variable changed;  // an answer, or the asking thread's end
  std::vector<TSubfolderNames> answers;
  std::vector<char> known;          // answers[i] is there (or was given up)
  std::size_t wakeAt = SIZE_MAX;    // the caller waits until this one is answered
  std::uint64_t generation = 0;     // of the thread asking now; older ones were left behind
  bool asking = false;              // a thread of this generation runs
  std::size_t at = 0;               // the folder it asks
  Place place;                      // where it asks it
  std::shared_ptr<CallWatch> watch; // its calls
  std::thread thread;

  [[nodiscard]] bool stopped() const {
    return quit.load(std::memory_order_relaxed) || (stop != nullptr && stop->load(std::memory_order_relaxed));
  }

  // One folder read: its real subfolders, full paths in order; nothing when a call did not
  // answer or the stop came.
  TSubfolderNames read(const std::string& folder, CallWatch& calls) {
    int error = 0;
    calls.mark();
    std::unique_ptr<TOpenFolder> open = reader->openFolder(nullptr, withoutEndSlash(folder).c_str(), error);
    if (!open) {
      calls.moved = 0;
      return error == ETIMEDOUT ? TSubfolderNames{} : TSubfolderNames{std::vector<std::string>{}};
    }
    std::vector<std::string> names;
    std::vector<std::string> untyped;  // some file systems do not tell the type in the entry
    const int failed = reader->readFolder(*open, [&](std::string_view name, unsigned char type) {
      calls.mark();
      if (includeHidden || name.front() != '.') {
        if (type == DT_DIR)
          names.emplace_back(name);
        else if (type == DT_UNKNOWN)
          untyped.emplace_back(name);
      }
      return !stopped();
    });
    for (const std::string& name : untyped) {
      if (stopped())
        break;
      calls.mark();
      TFileStat stat;
      if (reader->statEntry(*open, name.c_str(), stat) == 0 && stat.isFolder() && !stat.isSymlink())
        names.push_back(name);
    }
    open.reset();
    calls.moved = 0;
    if (failed == ETIMEDOUT || stopped())
      return std::nullopt;
    std::sort(names.begin(), names.end(), NoCaseLess);
    const std::string prefix = folder.back() == '/' ? folder : folder + '/';
    for (std::string& name : names)
      name.insert(0, prefix);
    return names;
  }

  // Where the reading of `folder` waits: where its path leads, the links on its way followed
  // (a local link into a share waits on the share). A path with no link costs one call,
  // judged at `named` like the reading; one with links is followed by the gate, each lookup
  // counted where it hangs. Nothing when that is not known.
  std::optional<Place> reach(const std::string& folder, const Place& named, CallWatch& calls) {
    const std::string path = withoutEndSlash(folder);
    calls.mark();
    const bool plain = meetsNoLink(path, TLastLink::Followed);
    calls.moved = 0;
    if (plain)
      return named;
    TAnswer<std::optional<TPathReached>> reached = askFileSystemAtWatched<std::optional<TPathReached>>(
        named, [path](TCallWatch& watch) { return beginsReaching(watch, path, TLastLink::Followed); }, limit,
        hungCalls);
    if (!reached.known() || !reached->has_value())
      return std::nullopt;
    return (*reached)->place;
  }

  // The body of an asking thread of `mine` generation, from folder `from` on.
  static void ask(const std::shared_ptr<Shared>& self, std::uint64_t mine, std::size_t from,
                  const std::shared_ptr<CallWatch>& calls) {
    const MountPoints mounts = mountPoints();
    for (std::size_t i = from; i < self->folders.size(); ++i) {
      Place place;
      {
        std::lock_guard lock(self->mutex);
        if (self->generation != mine || self->stopped())
          break;
        place = placeOf(self->folders[i], mounts);
        self->at = i;
        self->place = place;
      }
      // A device that holds its bound of hung calls is not asked again: not known at once.
      std::optional<Place> reached =
          self->hungCalls->admits(place) ? self->reach(self->folders[i], place, *calls) : std::nullopt;
      if (reached && *reached != place) {
        std::lock_guard lock(self->mutex);
        if (self->generation != mine) {
          self->hungCalls->noteReturned(place);  // given up as hung meanwhile
          return;
        }
        place = *reached;
        self->place = place;
      }
      const bool admitted = reached && self->hungCalls->admits(place);
      TSubfolderNames answer = admitted ? self->read(self->folders[i], *calls) : std::nullopt;
      std::lock_guard lock(self->mutex);
      if (self->generation != mine) {
        self->hungCalls->noteReturned(place);  // given up as hung meanwhile
        return;
      }
      self->answers[i] = std::move(answer);
      self->known[i] = 1;
      if (i >= self->wakeAt)
        self->changed.notify_all();
    }
    std::lock_guard lock(self->mutex);
    if (self->generation == mine) {
      self->asking = false;
      self->changed.notify_all();
    }
  }

  // Under the mutex: a new asking thread from folder `from`; none when threads cannot start.
  void startAsking(const std::shared_ptr<Shared>& self, std::size_t from) {
    ++generation;
    watch = std::make_shared<CallWatch>();
    try {
      thread = std::thread(ask, self, generation, from, watch);
      asking = true;
    } catch (const std::system_error&) {
      asking = false;
    }
  }
};

TSubfolderAsker::TSubfolderAsker(std::vector<std::string> folders, bool includeHidden, const TSubfolderAsk& ask)
    : m_shared(std::make_shared<Shared>()) {
  Shared& s = *m_shared;
  s.folders = std::move(folders);
  s.includeHidden = includeHidden;
  s.stop = ask.stop;
  s.reader = ask.search.reader ? ask.search.reader : posixFolderReader();
  s.hungCalls = ask.search.hungCalls ? ask.search.hungCalls : THungCalls::processWide();
  s.limit = ask.search.hungCallLimit;
  s.answers.resize(s.folders.size());
  s.known.resize(s.folders.size());
  if (s.folders.empty())
    return;
  std::lock_guard lock(s.mutex);
  s.startAsking(m_shared, 0);
}

TSubfolderAsker::~TSubfolderAsker() {
  Shared& s = *m_shared;
  s.quit = true;
  std::unique_lock lock(s.mutex);
  s.changed.notify_all();
  // A thread stuck in a call is left behind; it holds what it needs.
  const bool ended = s.changed.wait_for(lock, kEndWait, [&] { return !s.asking; });
  if (!s.thread.joinable())
    return;
  std::thread thread = std::move(s.thread);
  lock.unlock();
  if (ended)
    thread.join();
  else
    thread.detach();
}

TSubfolderNames TSubfolderAsker::take(std::size_t i) {
  Shared& s = *m_shared;
  std::unique_lock lock(s.mutex);
  for (;;) {
    if (s.known[i])
      return std::move(s.answers[i]);
    if (s.stopped())
      return std::nullopt;
    if (!s.asking) {
      // No thread could be started: asked here, without a limit.
      lock.unlock();
      CallWatch calls;
      return s.read(s.folders[i], calls);
    }
    const std::int64_t moved = s.watch->moved.load(std::memory_order_relaxed);
    if (moved != 0 && Clock::now() - Clock::time_point(Clock::duration(moved)) > s.limit) {
      // Its folder is not known; the folders after it are asked by a new thread.
      s.hungCalls->noteHung(s.place);
      s.known[s.at] = 1;
      s.answers[s.at].reset();
      s.thread.detach();
      s.startAsking(m_shared, s.at + 1);
      continue;
    }
    s.wakeAt = std::min(i + kWakeAfter, s.folders.size() - 1);
    s.changed.wait_for(lock, kStopLook);
    s.wakeAt = SIZE_MAX;
  }
}

TSubfolderNames ListSubfolders(const std::string& folder, bool includeHidden, const TSubfolderAsk& ask) {
  if (folder.empty())
    return std::vector<std::string>{};
  TSubfolderAsker asker({folder}, includeHidden, ask);
  return asker.take(0);
}

} // namespace foliant
