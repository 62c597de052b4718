#pragma once
// The folder tree: a view over the lazy TFolderTreeModel. Choosing a folder in it (or
// through the folder combo) emits folderSelected(), which starts a listing; folders set
// by the program can be chosen silently.

#include <QTreeView>

#include <string>

#include "app/listing/TFolderLocation.h"

namespace foliant {

class TFolderTreeModel;

class TShellTree : public QTreeView {
  Q_OBJECT
public:
  explicit TShellTree(QWidget* parent = nullptr);

  [[nodiscard]] TFolderTreeModel& folderModel() const { return *m_model; }
  // The chosen folder; an empty file-system location when nothing is chosen.
  [[nodiscard]] TFolderLocation selectedLocation() const;

  // Chooses a file-system folder (raw bytes). When the tree cannot reach it, the deepest
  // ancestor it can reach is chosen instead; false when not even that is found. A folder on
  // the way that does not answer chooses nothing (never an ancestor in its place: the path
  // may well be there) and emits folderNotAnswering(); false then too.
  // `notify` false chooses without emitting folderSelected().
  bool selectFolder(const std::string& path, bool notify = true);
  // Chooses the top-level node of a place; the first file-system place is Home.
  bool selectPlace(TFolderLocation::Kind kind, bool notify = true);
  // Chooses a node of the model.
  void selectIndex(const QModelIndex& index, bool notify = true);

  // Hidden folders on or off; the tree is rebuilt and the chosen folder kept where it can
  // still be reached, without a new folderSelected().
  void setShowHidden(bool show);

signals:
  // The user (or a program action that stands for one) chose another folder.
  void folderSelected();
  // The chosen folder changed, silently or not (the folder combo follows it).
  void currentFolderChanged(const QModelIndex& current);
  // selectFolder() met a folder that did not answer on its way to `path`.
  void folderNotAnswering(const QString& path);

private:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

  TFolderTreeModel* m_model;
  bool m_silent = false;
};

} // namespace foliant
