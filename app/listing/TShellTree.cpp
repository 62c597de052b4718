#include "app/listing/TShellTree.h"

#include <QHash>
#include <QHeaderView>
#include <QStyledItemDelegate>

#include "app/listing/ListingText.h"
#include "app/listing/TFolderTreeModel.h"

namespace foliant {
namespace {

// `path` without its last element ("/a/b" -> "/a", "/a" -> "/"); empty at the root.
std::string parentPath(const std::string& path) {
  if (path.size() <= 1) return {};
  const std::size_t slash = path.find_last_of('/', path.size() - 2);
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The style's size of a folder's row, measured once per name and look. The column is as wide
// as its widest row in sight, and the header measures every row again whenever rows come or
// go (six times over the start folder's neighbours before the window shows): shaping the
// same names each time cost more than drawing them.
class SizeRememberingDelegate final : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (option.font != m_font || option.decorationSize != m_decorationSize || m_sizes.size() >= kRemembered) {
      m_sizes.clear();
      m_font = option.font;
      m_decorationSize = option.decorationSize;
    }
    const QString name = index.data(Qt::DisplayRole).toString();
    if (const auto known = m_sizes.constFind(name); known != m_sizes.cend()) return *known;
    const QSize measured = QStyledItemDelegate::sizeHint(option, index);
    m_sizes.insert(name, measured);
    return measured;
  }

private:
  static constexpr qsizetype kRemembered = 1 << 16;
  // The sizes hold for one font and icon size; another look measures again.
  mutable QFont m_font;
  mutable QSize m_decorationSize;
  mutable QHash<QString, QSize> m_sizes;
};

} // namespace

TShellTree::TShellTree(QWidget* parent) : QTreeView(parent), m_model(new TFolderTreeModel(this)) {
  setModel(m_model);
  setItemDelegate(new SizeRememberingDelegate(this));
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  header()->setStretchLastSection(false);
}

TFolderLocation TShellTree::selectedLocation() const { return m_model->location(currentIndex()); }

void TShellTree::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTreeView::currentChanged(current, previous);
  if (current == previous) return;
  emit currentFolderChanged(current);
  if (!m_silent && current.isValid()) emit folderSelected();
}

void TShellTree::selectIndex(const QModelIndex& index, bool notify) {
  if (!index.isValid()) return;
  const bool wasSilent = m_silent;
  m_silent = !notify;
  setCurrentIndex(index);
  scrollTo(index);  // expands the ancestors
  m_silent = wasSilent;
}

bool TShellTree::selectFolder(const std::string& path, bool notify) {
  for (std::string candidate = path; !candidate.empty(); candidate = parentPath(candidate)) {
    bool notKnown = false;
    const QModelIndex index = m_model->indexForPath(candidate, &notKnown);
    if (index.isValid()) {
      selectIndex(index, notify);
      return true;
    }
    if (notKnown) {
      emit folderNotAnswering(shownFileName(path));
      return false;
    }
  }
  return false;
}

bool TShellTree::selectPlace(TFolderLocation::Kind kind, bool notify) {
  const QModelIndex index = m_model->placeIndex(kind);
  selectIndex(index, notify);
  return index.isValid();
}

void TShellTree::setShowHidden(bool show) {
  if (show == m_model->showHidden()) return;
  const TFolderLocation chosen = selectedLocation();
  const bool wasSilent = m_silent;
  m_silent = true;
  m_model->setShowHidden(show);
  if (chosen.hasFileSystemPath()) {
    selectFolder(chosen.path, false);
  } else if (chosen.kind != TFolderLocation::Kind::FileSystem) {
    selectPlace(chosen.kind, false);
  }
  m_silent = wasSilent;
}

} // namespace foliant
