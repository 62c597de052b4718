#pragma once
// The column choice of the Home tab: seven check lists and the file list's columns kept in
// step both ways. Ticks show or hide the column of every table entry of the same name;
// the header menu's changes tick the lists; "Year", "Length" and "Bit Rate" stand in both
// the audio and the video list and follow each other. Changes are refused while a listing
// runs or a virtual folder is shown.

#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <vector>

#include "app/columns/IColumnCheckList.h"
#include "app/columns/IColumnChoiceHost.h"
#include "app/columns/TColumnCheckList.h"
#include "app/columns/TFileListColumnSet.h"

namespace foliant {

// One entry of the list's column-header menu.
struct THeaderMenuItem {
  QString caption;
  TPropertyKey key;
  bool visible = false;
};

class TColumnChoice : public QObject {
  Q_OBJECT
public:
  // The seven lists in panel order: clbItems, clb83, clbGeneral, clbDocuments, clbImages,
  // clbVideo, clbAudio.
  using Lists = std::array<IColumnCheckList*, 7>;

  // With check lists of its own (TColumnCheckList models, items and captions as written).
  TColumnChoice(IColumnChoiceHost& host, TFileListColumnSet& columns, QObject* parent = nullptr);
  // With the window's lists (for example TListWidgetColumnList over its widgets), which
  // must outlive this object and hold the items as written.
  TColumnChoice(IColumnChoiceHost& host, TFileListColumnSet& columns, Lists lists, QObject* parent = nullptr);
  ~TColumnChoice() override;

  [[nodiscard]] IColumnCheckList& clbItems() { return *m_lists[0]; }
  [[nodiscard]] IColumnCheckList& clb83() { return *m_lists[1]; }
  [[nodiscard]] IColumnCheckList& clbGeneral() { return *m_lists[2]; }
  [[nodiscard]] IColumnCheckList& clbDocuments() { return *m_lists[3]; }
  [[nodiscard]] IColumnCheckList& clbImages() { return *m_lists[4]; }
  [[nodiscard]] IColumnCheckList& clbVideo() { return *m_lists[5]; }
  [[nodiscard]] IColumnCheckList& clbAudio() { return *m_lists[6]; }
  [[nodiscard]] const Lists& lists() const { return m_lists; }
  // The own list models (first constructor), for views; null with the window's lists.
  [[nodiscard]] TColumnCheckList* ownList(int index) const;
  // The items of each list, in panel order, as written.
  [[nodiscard]] static const std::array<QStringList, 7>& listItems();
  [[nodiscard]] static const std::array<QString, 7>& panelCaptions();

  [[nodiscard]] bool ColumnsFirstRun() const { return m_firstRun; }
  [[nodiscard]] bool ColumnsDirty() const { return m_dirty; }
  // Start-up and first showing set both (the next rebuild applies every list, no relisting).
  void resetColumnState() { m_firstRun = m_dirty = true; }

  // The list's create-columns handler; `sender` is a check list or null.
  void SFLCreateColumns(IColumnCheckList* sender);
  // The click handler of clbItems, clbGeneral, clbDocuments, clbImages, clbVideo, clbAudio.
  void tvAdvColumnsClick(IColumnCheckList* sender);
  void clb83ClickCheck();
  // The header menu is about to show or hide the column of `key`.
  void SFLBeforeShellColumnChanged(const TPropertyKey& key, bool visible);
  // The header menu's whole action: the handler above, then the change itself.
  void headerMenuToggled(const TPropertyKey& key, bool visible);
  [[nodiscard]] std::vector<THeaderMenuItem> headerMenuItems() const;
  void btnClearAdvColClick();  // "Clear All"

  // The captions, exactly as shown.
  static const QString kBusyMessage;       // "Please wait for Process to complete"
  static const QString kShellModeMessage;  // "Column Options only available to standard Folders"

signals:
  // The short-name columns were added or removed (the view sets their widths).
  void shortNameColumnsChanged();

private:
  void applyFirstRun();
  void applyAllLists();
  void connectLists();
  void applyItem(const IColumnCheckList& list, int row, bool keepGrayed);
  bool mirrorMediaItem(IColumnCheckList& sender, int row);
  void rebuildShortNameColumns();

  IColumnChoiceHost& m_host;
  TFileListColumnSet& m_columns;
  std::array<std::unique_ptr<TColumnCheckList>, 7> m_own;
  Lists m_lists{};
  bool m_firstRun = true;
  bool m_dirty = true;
};

} // namespace foliant
