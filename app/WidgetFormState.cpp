/*
 * Connects stored property names of the form "control.Property" to the main window's controls and
 * converts between a control's state and a StoredValue. Texts become strings, combo indexes and
 * up-down positions become 64-bit integers, checks and collapsed states become booleans, and dates
 * become ISO strings. Values are written back with the controls' signals blocked. Unknown names
 * read as nullopt and are ignored on write. Check lists are found by object name.
 */
#include "app/WidgetFormState.h"

#include "app/TCheckListBoxEx.h"
#include "app/TRollOutPanel.h"
#include "app/TUpDown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QSignalBlocker>

#include <climits>

namespace foliant {
namespace {

// The control behind "control.Property", by kind.
struct Bound {
  // bind sets at most one of these pointers; all of them null means the name is not known.
  QLineEdit* edit = nullptr;
  QComboBox* combo = nullptr;
  QCheckBox* box = nullptr;
  TRollOutPanel* panel = nullptr;
  QDateTimeEdit* date = nullptr;
  TUpDown* upDown = nullptr;
};

// The whole name must match exactly, and the property part picks the kind: "edMask.Text" gives an
// edit, while "edMask.Checked" is unknown. A control left null in the controls also counts as
// unknown.
Bound bind(const TForm1Controls& ui, std::string_view name) {
  if (name == "edMask.Text") return {.edit = ui.edMask};
  if (name == "cbExportType.ItemIndex") return {.combo = ui.cbExportType};
  if (name == "cbSearchFilesFolders.ItemIndex") return {.combo = ui.cbSearchFilesFolders};
  if (name == "FileSizeCombo.ItemIndex") return {.combo = ui.FileSizeCombo};
  if (name == "SearchOptionsCombo.ItemIndex") return {.combo = ui.SearchOptionsCombo};
  if (name == "roThumbnail.Collapsed") return {.panel = ui.roThumbnail};
  if (name == "AdColOptCollapsed.Collapsed") return {.panel = ui.AdColOptCollapsed};
  if (name == "DateSizeOptCollapsed.Collapsed") return {.panel = ui.DateSizeOptCollapsed};
  if (name == "cpAudio.Collapsed") return {.panel = ui.cpAudio};
  if (name == "cpDocuments.Collapsed") return {.panel = ui.cpDocuments};
  if (name == "cpGeneral.Collapsed") return {.panel = ui.cpGeneral};
  if (name == "cpImages.Collapsed") return {.panel = ui.cpImages};
  if (name == "cpVideo.Collapsed") return {.panel = ui.cpVideo};
  if (name == "cbSizeinbytes.Checked") return {.box = ui.cbSizeinbytes};
  if (name == "cbHyperlink.Checked") return {.box = ui.cbHyperlink};
  if (name == "cbHidden.Checked") return {.box = ui.cbHidden};
  if (name == "cbExt.Checked") return {.box = ui.cbExt};
  if (name == "cbDbl.Checked") return {.box = ui.cbDbl};
  if (name == "cbSearchDate.Checked") return {.box = ui.cbSearchDate};
  if (name == "cbSearchSize.Checked") return {.box = ui.cbSearchSize};
  if (name == "SearchMaxDate.Date") return {.date = ui.SearchMaxDate};
  if (name == "SearchMinDate.Date") return {.date = ui.SearchMinDate};
  if (name == "UpDown1.Position") return {.upDown = ui.UpDown1};
  return {};
}

} // namespace

std::optional<StoredValue> WidgetFormState::readProperty(std::string_view name) const {
  const Bound control = bind(m_ui, name);
  if (control.edit)
    return StoredValue(control.edit->text().toStdString());
  if (control.combo)
    return StoredValue(std::int64_t {control.combo->currentIndex()});
  if (control.box)
    return StoredValue(control.box->isChecked());
  if (control.panel)
    return StoredValue(control.panel->collapsed());
  if (control.date)
    return StoredValue(control.date->dateTime().toString(Qt::ISODate).toStdString());
  if (control.upDown)
    return StoredValue(std::int64_t {control.upDown->position()});
  return std::nullopt;
}

void WidgetFormState::writeProperty(std::string_view name, const StoredValue& value) {
  const Bound control = bind(m_ui, name);
  // The value's type must match the control's kind. A mismatch, such as a string for a combo,
  // changes nothing.
  const auto* text = std::get_if<std::string>(&value);
  const auto* number = std::get_if<std::int64_t>(&value);
  const auto* flag = std::get_if<bool>(&value);
  if (control.edit && text) {
    const QSignalBlocker blocker(control.edit);
    control.edit->setText(QString::fromStdString(*text));
  } else if (control.combo && number && *number >= -1 && *number < control.combo->count()) {
    const QSignalBlocker blocker(control.combo);
    control.combo->setCurrentIndex(static_cast<int>(*number));
  } else if (control.box && flag) {
    const QSignalBlocker blocker(control.box);
    control.box->setChecked(*flag);
  } else if (control.panel && flag) {
    // No blocker is used here, so the panel emits collapsedChanged when the stored value differs
    // from its current state.
    control.panel->setCollapsed(*flag);
  } else if (control.date && text) {
    const QDateTime when = QDateTime::fromString(QString::fromStdString(*text), Qt::ISODate);
    // A string that does not parse as an ISO date-time leaves the control unchanged.
    if (when.isValid()) {
      const QSignalBlocker blocker(control.date);
      control.date->setDateTime(when);
    }
  } else if (control.upDown && number && *number >= INT_MIN && *number <= INT_MAX) {
    const QSignalBlocker blocker(control.upDown);
    control.upDown->setPosition(static_cast<int>(*number));
  }
}

CheckListModel* WidgetFormState::checkList(std::string_view name) {
  // Only these seven lists are searched, matched by object name; a null entry is skipped.
  for (TCheckListBoxEx* list : {m_ui.clbItems, m_ui.clb83, m_ui.clbGeneral, m_ui.clbDocuments, m_ui.clbImages,
                                m_ui.clbVideo, m_ui.clbAudio})
    if (list != nullptr && list->objectName().toStdString() == name)
      return list;
  return nullptr;
}

} // namespace foliant
