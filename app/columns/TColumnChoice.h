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
  TColumnChoice(IColumnChoiceHost& host, TFileListColumnSet& columns, QObject* parent = nullptr);
  ~TColumnChoice() override;

  [[nodiscard]] TColumnCheckList& clbItems() { return *m_items; }
  [[nodiscard]] TColumnCheckList& clb83() { return *m_83; }
  [[nodiscard]] TColumnCheckList& clbGeneral() { return *m_general; }
  [[nodiscard]] TColumnCheckList& clbDocuments() { return *m_documents; }
  [[nodiscard]] TColumnCheckList& clbImages() { return *m_images; }
  [[nodiscard]] TColumnCheckList& clbVideo() { return *m_video; }
  [[nodiscard]] TColumnCheckList& clbAudio() { return *m_audio; }
  // All seven, in panel order (the order the settings file stores them).
  [[nodiscard]] std::array<TColumnCheckList*, 7> lists() const;

  [[nodiscard]] bool ColumnsFirstRun() const { return m_firstRun; }
  [[nodiscard]] bool ColumnsDirty() const { return m_dirty; }
  // Start-up and first showing set both (the next rebuild applies every list, no relisting).
  void resetColumnState() { m_firstRun = m_dirty = true; }

  // The list's create-columns handler; `sender` is a check list or null.
  void SFLCreateColumns(TColumnCheckList* sender);
  // The click handler of clbItems, clbGeneral, clbDocuments, clbImages, clbVideo, clbAudio.
  void tvAdvColumnsClick(TColumnCheckList* sender);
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
  void applyItem(const TColumnCheckList& list, int row, bool keepGrayed);
  bool mirrorMediaItem(TColumnCheckList& sender, int row);
  void rebuildShortNameColumns();

  IColumnChoiceHost& m_host;
  TFileListColumnSet& m_columns;
  std::unique_ptr<TColumnCheckList> m_items, m_83, m_general, m_documents, m_images, m_video, m_audio;
  bool m_firstRun = true;
  bool m_dirty = true;
};

} // namespace foliant
