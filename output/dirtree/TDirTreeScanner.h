#pragma once
// The scan of one folder into a TDirTree, on the file system or through a reader that tests
// put in between.
//
// - Iterative: a stack of open folders, no recursion, so the depth of the tree does not
//   matter; at most kOpenFolderLimit folder handles are held open, and a folder whose
//   handle was let go is found again through ".." of its child (checked by device and
//   inode) when the scan comes back to it.
// - Never follows a symbolic link to a folder: the link is listed as a file node, as the
//   file list counts it, and not entered; every folder is opened relative to its parent
//   without following a link in the last step.
// - A folder that cannot be opened or read is skipped (what was read of it is kept),
//   counted, and the first one is named in the result.
// - Names are kept as bytes; the tree shows them decoded.
// - Polls the stop flag before every entry: a stop ends the scan with the tree so far.
// - With a TDirTreeCallWatch, every call of the file system is marked on it, so that a call
//   that hangs can be given up from another thread; the scan then goes on there through
//   recoverFromGivenUpCall(): the folder the call was for is reported as not read (error
//   ETIMEDOUT, never as empty), and a folder whose reading hung has its device taken as not
//   answering for the rest of the scan.

#include "output/dirtree/TDirTree.h"
#include "output/dirtree/TDirTreeCallWatch.h"
#include "output/dirtree/TDirTreeScanOptions.h"
#include "platform/fs/IFolderReader.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace foliant {

struct TDirTreeScanResult {
  std::shared_ptr<TDirTree> tree; // finished (sorted), possibly empty
  std::int64_t folders = 0;       // folder nodes listed
  std::int64_t files = 0;         // file nodes listed
  std::int64_t unreadableFolders = 0;
  std::string firstUnreadableFolder; // path bytes
  int firstUnreadableError = 0;      // errno
  bool stopped = false;              // the stop flag ended the scan early
};

class TDirTreeScanner {
public:
  static constexpr std::size_t kOpenFolderLimit = 64;

  // `reader` null: the real file system.
  explicit TDirTreeScanner(TDirTreeScanOptions options, std::shared_ptr<IFolderReader> reader = nullptr);

  // Scans the folder of the options. Never throws for what it finds on disk.
  [[nodiscard]] TDirTreeScanResult run(const std::atomic<bool>& stop);

  // --- The scan in steps, for a scan whose calls are watched (TDirTreeScanJob).
  // Every later call of the file system is marked on `watch`.
  void watchCalls(TDirTreeCallWatch* watch) { m_watch = watch; }
  // Opens the folder of the options and reads it; then proceed() until done().
  void begin(const std::atomic<bool>& stop);
  void proceed();
  // The result, once (sorts the tree).
  [[nodiscard]] TDirTreeScanResult finish();
  // On the thread that goes on after the call under way was given up (while it still
  // hangs): what that call still uses, let go by the scan.
  [[nodiscard]] std::unique_ptr<TOpenFolder> releaseHandleInUse();
  // Reports what the given-up call was for as not read; proceed() then goes on.
  void recoverFromGivenUpCall();

private:
  // What a call of the file system is for: how the scan goes on when it is given up.
  enum class CallKind { Root, Open, Read, Leave, Reopen };
  struct Call {
    CallKind kind = CallKind::Root;
    THungCalls::Place place;
    std::unique_ptr<TOpenFolder>* inUse = nullptr; // an open folder of the scan it works in
    std::size_t frame = 0;                         // the folder it is for: this frame's
    std::string child;                             // or this child of it
  };
  struct Subfolder {
    std::string name;
    TDirTree::NodeId parentNode; // where its entries go
  };
  struct Frame {
    std::unique_ptr<TOpenFolder> handle; // null once let go
    std::string name;                    // inside the parent frame; the root's whole path
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::vector<Subfolder> subfolders; // to enter, in order
    std::size_t next = 0;
  };

  bool openRoot(TDirTreeScanResult& result);
  void enterNextSubfolder(TDirTreeScanResult& result);
  void leaveFolder();
  void readEntries(Frame& frame, TDirTree::NodeId parentNode, TDirTreeScanResult& result);
  void addEntry(Frame& frame, std::string_view name, unsigned char type, TDirTree::NodeId parentNode,
                TDirTreeScanResult& result);
  // Runs `work` as the call `call`; false (ETIMEDOUT) without making it where it would
  // meet a device that does not answer.
  template <class Work>
  bool watched(Call call, Work&& work);
  [[nodiscard]] THungCalls::Place placeOf(std::size_t index) const;
  static bool recordIdentity(Frame& frame);
  static bool isFolderOf(const TOpenFolder& handle, std::pair<std::uint64_t, std::uint64_t> identity);
  bool reopen(std::size_t index);
  void releaseHandles();
  [[nodiscard]] std::string pathOf(std::size_t index, std::string_view child = {}) const;
  static void noteUnreadable(TDirTreeScanResult& result, std::string path, int error);

  TDirTreeScanOptions m_options;
  std::shared_ptr<IFolderReader> m_reader;
  const std::atomic<bool>* m_stop = nullptr;
  TDirTreeCallWatch* m_watch = nullptr;
  Call m_call;                                // the call under way, for its recovery
  std::set<std::uint64_t> m_devicesNotAnswering;
  TDirTreeScanResult m_result;
  std::vector<Frame> m_frames;
  std::set<std::pair<std::uint64_t, std::uint64_t>> m_ancestors; // device and inode of each frame
  TDirTree* m_tree = nullptr;
};

} // namespace foliant
