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
  TDirTreeScanResult result;
  result.tree = std::make_shared<TDirTree>();
  m_tree = result.tree.get();
  m_stop = &stop;
  m_frames.clear();
  if (openRoot(result)) {
    readEntries(m_frames.back(), TDirTree::kRoot, result);
    while (!m_frames.empty()) {
      if (stop.load(std::memory_order_relaxed)) {
        result.stopped = true;
        break;
      }
      if (m_frames.back().next < m_frames.back().subfolders.size())
        enterNextSubfolder(result);
      else
        leaveFolder();
    }
  }
  if (stop.load(std::memory_order_relaxed))
    result.stopped = true;
  m_frames.clear();
  result.tree->finish();
  return result;
}

bool TDirTreeScanner::openRoot(TDirTreeScanResult& result) {
  Frame root;
  root.name = RootPath(m_options.folder);
  int error = 0;
  root.handle = m_reader->openFolder(nullptr, root.name.c_str(), error);
  if (!root.handle || !recordIdentity(root)) {
    noteUnreadable(result, root.name, root.handle ? errno : error);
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
  int error = 0;
  Frame child;
  child.name = sub.name;
  child.handle = m_reader->openFolder(m_frames[top].handle.get(), sub.name.c_str(), error);
  if (!child.handle || !recordIdentity(child)) {
    noteUnreadable(result, pathOf(top, sub.name), child.handle ? errno : error);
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
  m_ancestors.erase({m_frames.back().device, m_frames.back().inode});
  m_frames.pop_back();
  if (m_frames.empty() || m_frames.back().handle || !child)
    return;
  // The parent's handle was let go: its child's ".." is the cheap way back while it still
  // leads to the folder that was read. Otherwise reopen() finds it when it is needed.
  Frame& parent = m_frames.back();
  int error = 0;
  std::unique_ptr<TOpenFolder> handle = m_reader->openFolder(child.get(), "..", error);
  if (handle && isFolderOf(*handle, parent))
    parent.handle = std::move(handle);
}

void TDirTreeScanner::readEntries(Frame& frame, TDirTree::NodeId parentNode, TDirTreeScanResult& result) {
  const int error = m_reader->readFolder(*frame.handle, [&](std::string_view name, unsigned char type) {
    if (m_stop->load(std::memory_order_relaxed))
      return false;
    if (name.front() == '.' && !m_options.includeHidden)
      return true;
    addEntry(frame, name, type, parentNode, result);
    return true;
  });
  if (error != 0)
    noteUnreadable(result, pathOf(m_frames.size() - 1), error);
}

void TDirTreeScanner::addEntry(Frame& frame, std::string_view name, unsigned char type, TDirTree::NodeId parentNode,
                               TDirTreeScanResult& result) {
  bool realFolder = type == DT_DIR;
  if (type == DT_UNKNOWN) {
    TFileStat stat;
    if (m_reader->statEntry(*frame.handle, name.data(), stat) != 0)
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

bool TDirTreeScanner::isFolderOf(const TOpenFolder& handle, const Frame& frame) {
  struct stat info {};
  return ::fstat(handle.fd(), &info) == 0 && info.st_dev == frame.device && info.st_ino == frame.inode;
}

bool TDirTreeScanner::reopen(std::size_t index) {
  // From the nearest open ancestor (or the root's path) down, each step checked against
  // the folder that was read there.
  std::size_t from = index;
  while (from > 0 && !m_frames[from - 1].handle)
    --from;
  for (std::size_t k = from; k <= index; ++k) {
    int error = 0;
    std::unique_ptr<TOpenFolder> handle =
        m_reader->openFolder(k == 0 ? nullptr : m_frames[k - 1].handle.get(), m_frames[k].name.c_str(), error);
    if (!handle || !isFolderOf(*handle, m_frames[k]))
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
