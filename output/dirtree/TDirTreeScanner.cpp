#include "output/dirtree/TDirTreeScanner.h"

#include "output/dirtree/DirTreeMask.h"
#include "platform/fs/TPosixFolderReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace foliant {
namespace {

// The folder as given, without trailing slashes, through its links to the real folder (the
// one folder whose links the scan follows: the user chose it).
std::string RootPath(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  if (char* real = ::realpath(folder.c_str(), nullptr)) {
    folder = real;
    std::free(real);
  }
  return folder;
}

} // namespace

TDirTreeScanner::TDirTreeScanner(TDirTreeScanOptions options, std::shared_ptr<IFolderReader> reader)
    : m_options(std::move(options)), m_reader(reader ? std::move(reader) : posixFolderReader()) {}

TDirTreeScanResult TDirTreeScanner::run(const std::atomic<bool>& stop) {
  begin(stop);
  proceed();
  return finish();
}

void TDirTreeScanner::begin(const std::atomic<bool>& stop) {
  m_result = {};
  m_result.tree = std::make_shared<TDirTree>();
  m_tree = m_result.tree.get();
  m_stop = &stop;
  m_frames.clear();
  if (openRoot(m_result))
    readEntries(m_frames.back(), TDirTree::kRoot, m_result);
}

void TDirTreeScanner::proceed() {
  while (!m_frames.empty()) {
    if (m_stop->load(std::memory_order_relaxed)) {
      m_result.stopped = true;
      break;
    }
    if (m_frames.back().next < m_frames.back().subfolders.size())
      enterNextSubfolder(m_result);
    else
      leaveFolder();
  }
}

TDirTreeScanResult TDirTreeScanner::finish() {
  if (m_stop->load(std::memory_order_relaxed))
    m_result.stopped = true;
  m_frames.clear();
  m_result.tree->finish();
  m_tree = nullptr;
  return std::move(m_result);
}

std::unique_ptr<TOpenFolder> TDirTreeScanner::releaseHandleInUse() {
  return m_call.inUse != nullptr ? std::move(*m_call.inUse) : nullptr;
}

void TDirTreeScanner::recoverFromGivenUpCall() {
  switch (m_call.kind) {
  case CallKind::Root:
    noteUnreadable(m_result, m_options.folder, ETIMEDOUT);
    m_frames.clear();
    break;
  case CallKind::Open:
    noteUnreadable(m_result, pathOf(m_call.frame, m_call.child), ETIMEDOUT);
    break;
  case CallKind::Read: {
    // The folder's device stopped answering: its subfolders found so far are not read
    // either, and nothing more is asked of that device in this scan.
    m_devicesNotAnswering.insert(m_call.place.device);
    Frame& top = m_frames.back();
    noteUnreadable(m_result, pathOf(m_call.frame, m_call.child), ETIMEDOUT);
    m_result.unreadableFolders += static_cast<std::int64_t>(top.subfolders.size() - top.next);
    top.next = top.subfolders.size();
    break;
  }
  case CallKind::Leave:
    break; // the parent is opened again when it is needed
  case CallKind::Reopen:
    noteUnreadable(m_result, pathOf(m_call.frame, m_call.child), ETIMEDOUT);
    m_frames.back().next = m_frames.back().subfolders.size();
    break;
  }
  m_call = {};
}

template <class Work>
bool TDirTreeScanner::watched(Call call, Work&& work) {
  TDirTreeCallWatch::Clock::rep token = 0;
  if (m_watch == nullptr) {
    work(token);
    return true;
  }
  if ((call.place.startFolder.empty() && m_devicesNotAnswering.count(call.place.device) != 0) ||
      !m_watch->admits(call.place))
    return false;
  m_call = std::move(call);
  token = m_watch->begins(m_call.place);
  work(token);
  m_watch->ends(token);
  return true;
}

THungCalls::Place TDirTreeScanner::placeOf(std::size_t index) const { return {m_frames[index].device, {}}; }

bool TDirTreeScanner::openRoot(TDirTreeScanResult& result) {
  Frame root;
  root.name = m_options.folder;
  int error = ETIMEDOUT;
  bool identified = false;
  const bool made = watched({CallKind::Root, {0, m_options.folder}, nullptr, 0, {}}, [&](auto&) {
    root.name = RootPath(m_options.folder);
    root.handle = m_reader->openFolder(nullptr, root.name.c_str(), error);
    identified = root.handle && recordIdentity(root);
    if (root.handle && !identified)
      error = errno;
  });
  if (!made || !identified) {
    noteUnreadable(result, root.name, error);
    return false;
  }
  m_ancestors.clear();
  m_ancestors.insert({root.device, root.inode});
  m_frames.push_back(std::move(root));
  return true;
}

void TDirTreeScanner::enterNextSubfolder(TDirTreeScanResult& result) {
  const std::size_t top = m_frames.size() - 1;
  const Subfolder sub = std::move(m_frames[top].subfolders[m_frames[top].next++]);
  if (!m_frames[top].handle && !reopen(top)) {
    // The folder itself is gone or changed: none of its remaining subfolders can be reached.
    noteUnreadable(result, pathOf(top), ENOENT);
    m_frames[top].next = m_frames[top].subfolders.size();
    return;
  }
  int error = ETIMEDOUT;
  Frame child;
  child.name = sub.name;
  bool identified = false;
  const TOpenFolder* parent = m_frames[top].handle.get();
  const bool made = watched({CallKind::Open, placeOf(top), &m_frames[top].handle, top, sub.name}, [&](auto&) {
    child.handle = m_reader->openFolder(parent, sub.name.c_str(), error);
    identified = child.handle && recordIdentity(child);
    if (child.handle && !identified)
      error = errno;
  });
  if (!made || !identified) {
    noteUnreadable(result, pathOf(top, sub.name), error);
    return;
  }
  // A file system that serves a folder inside itself (a loop of bind mounts, a network or
  // FUSE share) would be entered without end: such a folder is listed, not entered.
  if (!m_ancestors.insert({child.device, child.inode}).second) {
    noteUnreadable(result, pathOf(top, sub.name), ELOOP);
    return;
  }
  m_frames.push_back(std::move(child));
  releaseHandles();
  readEntries(m_frames.back(), sub.parentNode, result);
}

void TDirTreeScanner::leaveFolder() {
  std::unique_ptr<TOpenFolder> child = std::move(m_frames.back().handle);
  const std::uint64_t childDevice = m_frames.back().device;
  m_ancestors.erase({m_frames.back().device, m_frames.back().inode});
  m_frames.pop_back();
  if (m_frames.empty() || m_frames.back().handle || !child)
    return;
  // The parent's handle was let go: its child's ".." is the cheap way back while it still
  // leads to the folder that was read. Otherwise reopen() finds it when it is needed.
  Frame& parent = m_frames.back();
  const THungCalls::Place place{childDevice, {}};
  std::unique_ptr<TOpenFolder> handle;
  bool same = false;
  const std::pair<std::uint64_t, std::uint64_t> identity{parent.device, parent.inode};
  watched({CallKind::Leave, place, nullptr, 0, {}}, [&](auto&) {
    int error = 0;
    handle = m_reader->openFolder(child.get(), "..", error);
    same = handle && isFolderOf(*handle, identity);
  });
  if (same)
    parent.handle = std::move(handle);
}

void TDirTreeScanner::readEntries(Frame& frame, TDirTree::NodeId parentNode, TDirTreeScanResult& result) {
  const std::size_t index = m_frames.size() - 1;
  const THungCalls::Place place = placeOf(index);
  int error = ETIMEDOUT;
  watched({CallKind::Read, place, &frame.handle, index, {}}, [&](TDirTreeCallWatch::Clock::rep& token) {
    error = m_reader->readFolder(*frame.handle, [&](std::string_view name, unsigned char type) {
      // The scan's own work between the reader's calls is never judged as a call.
      if (m_watch != nullptr)
        m_watch->ends(token);
      const bool goOn = !m_stop->load(std::memory_order_relaxed);
      if (goOn && (name.front() != '.' || m_options.includeHidden))
        addEntry(frame, name, type, parentNode, result);
      if (m_watch != nullptr)
        token = m_watch->begins(place);
      return goOn;
    });
  });
  if (error != 0)
    noteUnreadable(result, pathOf(index), error);
}

void TDirTreeScanner::addEntry(Frame& frame, std::string_view name, unsigned char type, TDirTree::NodeId parentNode,
                               TDirTreeScanResult& result) {
  bool realFolder = type == DT_DIR;
  if (type == DT_UNKNOWN) {
    TFileStat stat;
    int failed = 0;
    if (m_watch != nullptr) {
      const TDirTreeCallWatch::Clock::rep token = m_watch->begins(m_call.place);
      failed = m_reader->statEntry(*frame.handle, name.data(), stat);
      m_watch->ends(token);
    } else {
      failed = m_reader->statEntry(*frame.handle, name.data(), stat);
    }
    if (failed != 0)
      return; // gone meanwhile
    realFolder = stat.isFolder();
  }
  // A link is an entry of its own, never entered, whatever it leads to: listed and counted
  // as a file, as the file list counts it, so that both give the same totals.
  TDirTree::NodeId added = TDirTree::kRoot;
  if (realFolder && m_options.kinds != dtFilesOnly) {
    added = m_tree->addNode(parentNode, name, true);
    ++result.folders;
  } else if (m_options.kinds != dtFoldersOnly && DirTreeMaskMatches(m_options.mask, name)) {
    added = m_tree->addNode(parentNode, name, false);
    ++result.files;
  }
  // The entries of a folder that is not listed itself (with "Files only" and a filter it
  // does not pass) go below the nearest listed folder.
  if (m_options.recursive && realFolder)
    frame.subfolders.push_back({std::string(name), added != TDirTree::kRoot ? added : parentNode});
}

bool TDirTreeScanner::recordIdentity(Frame& frame) {
  struct stat info {};
  if (::fstat(frame.handle->fd(), &info) != 0)
    return false;
  frame.device = info.st_dev;
  frame.inode = info.st_ino;
  return true;
}

bool TDirTreeScanner::isFolderOf(const TOpenFolder& handle, std::pair<std::uint64_t, std::uint64_t> identity) {
  struct stat info {};
  return ::fstat(handle.fd(), &info) == 0 && info.st_dev == identity.first && info.st_ino == identity.second;
}

bool TDirTreeScanner::reopen(std::size_t index) {
  // From the nearest open ancestor (or the root's path) down, each step checked against
  // the folder that was read there.
  std::size_t from = index;
  while (from > 0 && !m_frames[from - 1].handle)
    --from;
  for (std::size_t k = from; k <= index; ++k) {
    std::unique_ptr<TOpenFolder> handle;
    bool same = false;
    const Call call{CallKind::Reopen, k == 0 ? THungCalls::Place{0, m_frames[0].name} : placeOf(k - 1),
                    k == 0 ? nullptr : &m_frames[k - 1].handle, index, {}};
    // What the call needs is its own: once given up, the scan's frames are no longer its.
    const TOpenFolder* parent = k == 0 ? nullptr : m_frames[k - 1].handle.get();
    const std::string name = m_frames[k].name;
    const std::pair<std::uint64_t, std::uint64_t> identity{m_frames[k].device, m_frames[k].inode};
    const bool made = watched(call, [&](auto&) {
      int error = 0;
      handle = m_reader->openFolder(parent, name.c_str(), error);
      same = handle && isFolderOf(*handle, identity);
    });
    if (!made || !same)
      return false;
    m_frames[k].handle = std::move(handle);
    if (k >= from + kOpenFolderLimit)
      m_frames[k - kOpenFolderLimit].handle.reset();
  }
  return true;
}

void TDirTreeScanner::releaseHandles() {
  // Only the deepest folders keep their handles.
  if (m_frames.size() > kOpenFolderLimit)
    m_frames[m_frames.size() - 1 - kOpenFolderLimit].handle.reset();
}

std::string TDirTreeScanner::pathOf(std::size_t index, std::string_view child) const {
  std::string path;
  const auto append = [&](std::string_view name) {
    if (!path.empty() && path.back() != '/')
      path += '/';
    path += name;
  };
  for (std::size_t k = 0; k <= index && k < m_frames.size(); ++k)
    append(m_frames[k].name);
  if (!child.empty())
    append(child);
  return path;
}

void TDirTreeScanner::noteUnreadable(TDirTreeScanResult& result, std::string path, int error) {
  if (result.unreadableFolders++ == 0) {
    result.firstUnreadableFolder = std::move(path);
    result.firstUnreadableError = error;
  }
}

} // namespace foliant
