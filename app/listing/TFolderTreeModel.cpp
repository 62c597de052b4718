#include "app/listing/TFolderTreeModel.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <mutex>

#include "app/listing/ListingText.h"
#include "platform/base/ThreadStart.h"
#include "platform/fs/FileSystemAsk.h"
#include "platform/fs/TMountTable.h"
#include "platform/fs/TZipDirectory.h"
#include "platform/os/XdgFolders.h"

namespace foliant {

struct TFolderTreeModel::Node {
  Node* parent = nullptr;
  std::vector<std::unique_ptr<Node>> children;
  TFolderLocation location;
  QString caption;
  enum class State { Unread, Reading, Read } state = State::Read;
  int row = 0;

  Node* add(std::unique_ptr<Node> child) {
    child->parent = this;
    child->row = static_cast<int>(children.size());
    children.push_back(std::move(child));
    return children.back().get();
  }
};

namespace {

char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool caseBlindLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(foldAscii(x)) < static_cast<unsigned char>(foldAscii(y));
  });
}

std::string childPath(const std::string& parent, const std::string& name) {
  return parent.ends_with('/') ? parent + name : parent + "/" + name;
}

} // namespace

std::unique_ptr<TFolderTreeModel::Node> TFolderTreeModel::makeNode(TFolderLocation::Kind kind, std::string path,
                                                 QString caption, bool readable) {
  auto node = std::make_unique<Node>();
  node->location = {kind, std::move(path)};
  node->caption = std::move(caption);
  node->state = readable ? Node::State::Unread : Node::State::Read;
  return node;
}

TFolderTreeModel::TFolderTreeModel(QObject* parent) : QAbstractItemModel(parent) { buildPlaces(); }

TFolderTreeModel::~TFolderTreeModel() = default;

void TFolderTreeModel::buildPlaces() {
  using Kind = TFolderLocation::Kind;
  m_root = std::make_unique<Node>();
  const std::string home = homeFolder().string();
  m_root->add(makeNode(Kind::FileSystem, home.empty() ? std::string("/") : home, QStringLiteral("Home"), true));
  m_root->add(makeNode(Kind::FileSystem, xdgUserFolder("DESKTOP", "Desktop").string(), QStringLiteral("Desktop"),
                       true));
  Node* computer = m_root->add(makeNode(Kind::Computer, {}, QStringLiteral("Computer"), false));
  for (const TMount& volume : TMountTable::current().volumes()) {
    computer->add(makeNode(Kind::FileSystem, volume.mountPoint,
                           shownFileName(volume.mountPoint), true));
  }
  m_root->add(makeNode(Kind::Trash, {}, QStringLiteral("Trash"), false));
  m_root->add(makeNode(Kind::Recent, {}, QStringLiteral("Recent"), false));
  m_root->add(makeNode(Kind::Fonts, {}, QStringLiteral("Fonts"), false));
}

void TFolderTreeModel::setShowHidden(bool show) {
  if (show == m_showHidden) return;
  beginResetModel();
  m_showHidden = show;
  ++m_epoch;
  buildPlaces();
  endResetModel();
}

void TFolderTreeModel::scanSubfolders(const std::string& path, bool showHidden, TCallWatch& watch,
                                      const std::function<void(Subfolder)>& found,
                                      const std::function<void()>& namesRead) {
  const auto allNamesRead = [&namesRead] {
    if (namesRead) namesRead();
  };
  // A folder that is a link or lies in one (a favourite, a link expanded in the tree) opens
  // at its target, and its calls wait there.
  const std::optional<TPathReached> folder = beginsReaching(watch, path, TLastLink::Followed);
  if (!folder) return;
  const THungCalls::Place& place = folder->place;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(path.c_str()), closedir);
  watch.ends();
  if (!dir) {
    allNamesRead();  // an unreadable folder: known to show nothing
    return;
  }
  // Entries whose kind takes a lookup wait until the plain ones are found: a link to a
  // share that does not answer must not hide the folders beside it.
  struct Pending {
    std::string name;
    bool kindUnknown;  // else a link
  };
  std::vector<Pending> lookUp;
  while (true) {
    watch.begins(place);
    const dirent* entry = readdir(dir.get());
    watch.ends();
    if (entry == nullptr) break;
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (name.front() == '.' && !showHidden) continue;
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      lookUp.push_back({std::string(name), entry->d_type == DT_UNKNOWN});
    } else if (entry->d_type == DT_DIR || (entry->d_type == DT_REG && hasZipExtension(name))) {
      // What the entry is decides: a folder named "x.zip" is a folder.
      found({std::string(name), entry->d_type != DT_DIR});
    }
  }
  allNamesRead();
  for (Pending& entry : lookUp) {
    struct stat st {};
    bool known = true;
    if (entry.kindUnknown) {
      watch.begins(place);
      known = fstatat(dirfd(dir.get()), entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
      watch.ends();
    }
    if (known && (!entry.kindUnknown || S_ISLNK(st.st_mode))) {
      // The tree may step through a link to a folder: it never walks on by itself. The
      // link itself answers from this folder's device; following it waits on its target's,
      // so a target that hangs is counted there, and one whose device holds its bound of
      // hung calls is not asked (left out).
      if (!beginsReaching(watch, entry.name, TLastLink::Followed, folder->path)) continue;
      known = fstatat(dirfd(dir.get()), entry.name.c_str(), &st, 0) == 0;
      watch.ends();
    }
    if (known && S_ISDIR(st.st_mode)) {
      found({std::move(entry.name), false});
    } else if (known && S_ISREG(st.st_mode) && entry.kindUnknown && hasZipExtension(entry.name)) {
      found({std::move(entry.name), true});
    }
  }
}

TAnswer<std::vector<TFolderTreeModel::Subfolder>> TFolderTreeModel::readSubfolders(const std::string& path,
                                                                                     bool showHidden,
                                                                                     std::chrono::nanoseconds limit) {
  // Shared with the worker: once every name was read, what it found by the time it was given
  // up is what the tree shows (the lookup that hung costs its own entry only).
  struct Scan {
    std::mutex mutex;
    std::vector<Subfolder> found;
    bool namesRead = false;
  };
  auto scan = std::make_shared<Scan>();
  // The scan follows the folder's way itself.
  (void)askFileSystemAtWatched<bool>(askPlaceOf(path), [scan, path, showHidden](TCallWatch& watch) {
    scanSubfolders(
        path, showHidden, watch,
        [&scan](Subfolder child) {
          const std::lock_guard lock(scan->mutex);
          scan->found.push_back(std::move(child));
        },
        [&scan] {
          const std::lock_guard lock(scan->mutex);
          scan->namesRead = true;
        });
    return true;
  }, limit);
  std::vector<Subfolder> children;
  {
    const std::lock_guard lock(scan->mutex);
    if (!scan->namesRead) return TAnswer<std::vector<Subfolder>>::notKnown();
    children.swap(scan->found);
  }
  std::sort(children.begin(), children.end(),
            [](const Subfolder& a, const Subfolder& b) { return caseBlindLess(a.name, b.name); });
  return TAnswer<std::vector<Subfolder>>(std::move(children));
}

void TFolderTreeModel::insertChildren(Node* node, std::vector<Subfolder> children) {
  node->state = Node::State::Read;
  if (children.empty()) {
    const QModelIndex index = indexOf(node);
    emit dataChanged(index, index);  // the expander goes away
    emit folderLoaded(index);
    return;
  }
  const QModelIndex parentIndex = indexOf(node);
  beginInsertRows(parentIndex, 0, static_cast<int>(children.size()) - 1);
  node->children.reserve(children.size());
  for (Subfolder& child : children) {
    QString caption = shownFileName(child.name);
    node->add(makeNode(TFolderLocation::Kind::FileSystem, childPath(node->location.path, child.name),
                       std::move(caption), !child.zip));
  }
  endInsertRows();
  emit folderLoaded(parentIndex);
}

void TFolderTreeModel::notAnswering(Node* node) {
  // Nothing is kept of it: the folder is read again when next expanded or asked for. Its
  // expander stays as it was, so the view has nothing to lay out again.
  node->state = Node::State::Unread;
  emit folderNotAnswering(indexOf(node));
}

bool TFolderTreeModel::loadNow(Node* node) {
  if (node->state != Node::State::Unread) return true;
  TAnswer<std::vector<Subfolder>> children = readSubfolders(node->location.path, m_showHidden);
  if (!children.known()) {
    notAnswering(node);
    return false;
  }
  insertChildren(node, *std::move(children));
  return true;
}

bool TFolderTreeModel::canFetchMore(const QModelIndex& parent) const {
  const Node* node = nodeOf(parent);
  return node != m_root.get() && node->state == Node::State::Unread;
}

void TFolderTreeModel::fetchMore(const QModelIndex& parent) {
  Node* node = nodeOf(parent);
  if (node == m_root.get() || node->state != Node::State::Unread) return;
  node->state = Node::State::Reading;
  const std::string path = node->location.path;
  const bool hidden = m_showHidden;
  const std::uint64_t epoch = m_epoch;
  QPointer<TFolderTreeModel> self(this);
  // A thread of its own rather than Qt's pool: one left waiting on a share that does not
  // answer must not hold up the pool's other work (painting among it).
  std::optional<std::thread> reader = tryStartThread([self, node, path, hidden, epoch] {
    auto names = std::make_shared<TAnswer<std::vector<Subfolder>>>(readSubfolders(path, hidden));
    if (!self) return;
    QMetaObject::invokeMethod(self.data(), [self, node, names, epoch] {
      // A rebuild since the request freed `node`: the result is dropped unread.
      if (!self || epoch != self->m_epoch || node->state != Node::State::Reading) return;
      if (names->known()) self->insertChildren(node, *std::move(*names));
      else self->notAnswering(node);
    }, Qt::QueuedConnection);
  });
  if (reader) {
    reader->detach();
  } else {
    node->state = Node::State::Unread;
    loadNow(node);
  }
}

QModelIndex TFolderTreeModel::indexForPath(const std::string& path, bool* notKnown) {
  if (notKnown != nullptr) *notKnown = false;
  if (path.empty() || path.front() != '/') return {};
  // The deepest place whose path is a prefix of `path`: Home, Desktop or a volume.
  Node* best = nullptr;
  const auto consider = [&](Node* n) {
    const std::string& p = n->location.path;
    if (n->location.kind != TFolderLocation::Kind::FileSystem || p.empty()) return;
    const bool prefix = path == p || (path.rfind(p, 0) == 0 && (p.ends_with('/') || path[p.size()] == '/'));
    if (prefix && (!best || p.size() > best->location.path.size())) best = n;
  };
  for (auto& top : m_root->children) {
    consider(top.get());
    for (auto& child : top->children) {
      if (top->location.kind == TFolderLocation::Kind::Computer) consider(child.get());
    }
  }
  if (best == nullptr) return {};
  Node* node = best;
  std::string_view rest = std::string_view(path).substr(best->location.path.size());
  while (!rest.empty()) {
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    if (rest.empty()) break;
    const std::string component(rest.substr(0, rest.find('/')));
    rest.remove_prefix(component.size());
    // Read here and now; the worker's result will find it read.
    if (node->state == Node::State::Reading) node->state = Node::State::Unread;
    if (!loadNow(node)) {
      if (notKnown != nullptr) *notKnown = true;
      return {};
    }
    const auto it = std::find_if(node->children.begin(), node->children.end(), [&](const auto& c) {
      return c->location.path == childPath(node->location.path, component);
    });
    if (it == node->children.end()) return {};
    node = it->get();
  }
  return indexOf(node);
}

QModelIndex TFolderTreeModel::placeIndex(TFolderLocation::Kind kind) const {
  for (const auto& top : m_root->children) {
    if (top->location.kind == kind) return indexOf(top.get());
  }
  return {};
}

TFolderLocation TFolderTreeModel::location(const QModelIndex& index) const {
  const Node* node = nodeOf(index);
  return node == m_root.get() ? TFolderLocation{} : node->location;
}

TFolderTreeModel::Node* TFolderTreeModel::nodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<Node*>(index.internalPointer()) : m_root.get();
}

QModelIndex TFolderTreeModel::indexOf(Node* node) const {
  if (node == nullptr || node == m_root.get()) return {};
  return createIndex(node->row, 0, node);
}

QModelIndex TFolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const Node* node = nodeOf(parent);
  if (column != 0 || row < 0 || row >= static_cast<int>(node->children.size())) return {};
  return createIndex(row, 0, node->children[static_cast<std::size_t>(row)].get());
}

QModelIndex TFolderTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  return indexOf(nodeOf(child)->parent);
}

int TFolderTreeModel::rowCount(const QModelIndex& parent) const {
  return static_cast<int>(nodeOf(parent)->children.size());
}

int TFolderTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool TFolderTreeModel::hasChildren(const QModelIndex& parent) const {
  const Node* node = nodeOf(parent);
  return node->state != Node::State::Read || !node->children.empty();
}

QVariant TFolderTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const Node* node = nodeOf(index);
  if (role == Qt::DisplayRole) return node->caption;
  if (role == Qt::ToolTipRole && !node->location.path.empty()) {
    return shownFileName(node->location.path);
  }
  return {};
}

} // namespace foliant
