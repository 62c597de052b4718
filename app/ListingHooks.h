#pragma once
// Where the directory listing plugs into the main window.
//
// The window calls these at the points of its start, first showing and closing; the
// listing (folder tree, file search, shell list) implements them. Until one is installed
// the window uses a stand-in that lists nothing and goes idle at once.

#include <string>

namespace foliant {

class ListingHooks {
public:
  virtual ~ListingHooks() = default;
  // Stops a running file search (creation, first showing, closing).
  virtual void stopSearch() {}
  // Empties the file list and the shell list (closing).
  virtual void clearLists() {}
  // The search options' recursion for the next listing.
  virtual void setRecursiveSearch(bool recursive) { (void)recursive; }
  // The folder tree's selected folder (the command line's bytes), set while listing is
  // still disabled.
  virtual void setSelectedFolder(const std::string& folder) { (void)folder; }
  // Grid lines in the file list and the shell list.
  virtual void setShowGrid(bool show) { (void)show; }
  // Hidden folders in the folder tree.
  virtual void setTreeShowsHidden(bool show) { (void)show; }
  // Lists the selected folder (RefreshFileList); must end with _ProcessCompleted.
  virtual void refreshFileList() {}
  // Rebuilds the file list's columns from the check lists (SFLCreateColumns with no sender).
  virtual void createColumns() {}
  // The Home tab's count and size for the status bar.
  [[nodiscard]] virtual bool fileListVisible() const { return true; }
  [[nodiscard]] virtual long long itemCount() const { return 0; }
  [[nodiscard]] virtual long long totalSize() const { return 0; }
};

} // namespace foliant
