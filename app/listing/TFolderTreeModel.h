#pragma once
// The lazy folder tree behind the folder tree and the folder combo. Places at the top:
// Home, Desktop, Computer (the mounted file systems below it), Trash, Recent, Fonts. A
// folder's subfolders (and ZIP files, which list like folders) are read on a worker
// thread the first time the folder is expanded, so a folder of 10^5 entries never holds up
// the user-interface thread for the reading; only the finished, sorted rows are inserted.

#include <QAbstractItemModel>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/listing/TFolderLocation.h"
#include "platform/fs/FileSystemAsk.h"

namespace foliant {

class TFolderTreeModel : public QAbstractItemModel {
  Q_OBJECT
public:
  explicit TFolderTreeModel(QObject* parent = nullptr);
  ~TFolderTreeModel() override;

  // Hidden folders (names starting with ".") are shown only when asked; changing it
  // rebuilds the tree.
  void setShowHidden(bool show);
  [[nodiscard]] bool showHidden() const { return m_showHidden; }

  [[nodiscard]] TFolderLocation location(const QModelIndex& index) const;
  // The node of a file-system folder (raw bytes), its ancestors read at once on the way;
  // invalid when the path cannot be reached, and then `notKnown` (when given) says whether
  // that is because a folder on the way did not answer: such a path may well exist.
  QModelIndex indexForPath(const std::string& path, bool* notKnown = nullptr);
  // The top-level node of a place (the first of its kind: FileSystem gives Home).
  [[nodiscard]] QModelIndex placeIndex(TFolderLocation::Kind kind) const;

  // A child the tree shows: a folder, or a ZIP file browsed as one (which has no subfolders).
  struct Subfolder {
    std::string name;
    bool zip = false;
  };
  // Reads the subfolders of `path` (raw bytes) on a worker, sorted case-blind. A call of
  // the file system that hangs is given up as the listing's are: once every name was read,
  // the subfolders found by then are the answer (a link whose target does not answer is left
  // out); before that, the folder is not known.
  static TAnswer<std::vector<Subfolder>> readSubfolders(const std::string& path, bool showHidden,
                                                        std::chrono::nanoseconds limit = kHungCallLimit);
  // What the worker does: reports each subfolder as it is found, the plain ones first,
  // marking each call of the file system on `watch`; `namesRead` once every name is known.
  static void scanSubfolders(const std::string& path, bool showHidden, TCallWatch& watch,
                             const std::function<void(Subfolder)>& found,
                             const std::function<void()>& namesRead = {});

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  QVariant data(const QModelIndex& index, int role) const override;

signals:
  // The children of `parent` have been read and inserted.
  void folderLoaded(const QModelIndex& parent);
  // Reading `folder` was given up (its share did not answer): it keeps its expander and is
  // read again when asked for.
  void folderNotAnswering(const QModelIndex& folder);

private:
  struct Node;
  static std::unique_ptr<Node> makeNode(TFolderLocation::Kind kind, std::string path,
                                        QString caption, bool readable);
  void buildPlaces();
  Node* nodeOf(const QModelIndex& index) const;
  QModelIndex indexOf(Node* node) const;
  void insertChildren(Node* node, std::vector<Subfolder> children);
  // False when the folder did not answer.
  bool loadNow(Node* node);
  void notAnswering(Node* node);

  std::unique_ptr<Node> m_root;
  bool m_showHidden = false;
  std::uint64_t m_epoch = 1;  // bumped on rebuild: late worker results are dropped
};

} // namespace foliant
