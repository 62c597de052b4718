#include "app/listing/TShellTree.h"

#include <QHeaderView>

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

} // namespace

TShellTree::TShellTree(QWidget* parent) : QTreeView(parent), m_model(new TFolderTreeModel(this)) {
  setModel(m_model);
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
