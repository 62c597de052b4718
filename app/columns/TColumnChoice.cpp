/*
 * Keeps seven check lists and the file list's column set in step. A tick in a table list reaches
 * tvAdvColumnsClick, which undoes it when the host is busy or not in search mode, and otherwise
 * calls SFLCreateColumns. That call batches changes between BeginUpdate and EndUpdate: it runs the
 * first-run and whole-list passes while m_firstRun or m_dirty are set, then applies the clicked
 * item. clb83 has its own handler because its two items are built-in short-name columns, not table
 * entries. Header-menu changes flow the other way through SFLBeforeShellColumnChanged, which ticks
 * every list item of the same caption.
 */
#include "app/columns/TColumnChoice.h"

#include "app/columns/ShellColumnTable.h"
#include "platform/props/ShellPropertyKeys.h"

namespace foliant {
namespace {

// Only clb83 is built with kShortNamesTag, so applyAllLists and the per-click step in
// SFLCreateColumns skip it.
constexpr int kTableTag = 2;  // lists whose items name table entries
constexpr int kShortNamesTag = 1;

// Names that stand in both the video and the audio list for one column each.
const QStringList& mediaNames() {
  // Each of these captions appears in both the video and the audio items, so mirrorMediaItem ticks
  // the twin.
  static const QStringList names{QStringLiteral("Year"), QStringLiteral("Length"), QStringLiteral("Bit Rate")};
  return names;
}

} // namespace

const QString TColumnChoice::kBusyMessage = QStringLiteral("Please wait for Process to complete");
const QString TColumnChoice::kShellModeMessage = QStringLiteral("Column Options only available to standard Folders");

const std::array<QStringList, 7>& TColumnChoice::listItems() {
  static const std::array<QStringList, 7> items{{
      {"Name", "Size", "Item Type", "Date modified", "Date created", "Parent Folder", "Attributes", "Owner",
       "Comment"},
      {"8.3 Full Path", "8.3 FileName"},
      {"Full Path", "Folder Name", "Perceived Type", "Date Accessed", "Link Target Path", "Shared", "Company",
       "File Version", "Copyright", "Encryption Status"},
      {"Authors", "Title", "Date Last Printed", "Date Last Saved", "Page Count", "Total Editing Time", "Word Count"},
      {"Date Taken", "Camera Model", "Dimensions", "Camera Manufacturer", "Bit Depth", "Horizontal Resolution",
       "Width", "Vertical Resolution", "Height", "Exif Version", "Event", "Exposure Bias", "Exposure Program",
       "Exposure Time", "F-Stop", "Flash Mode", "Focal Length", "35mm Focal Length", "ISO Speed", "Lens Maker",
       "Lens Model", "Light source", "Metering Mode", "Exif Orientation"},
      {"Year", "Rating", "Length", "Bit Rate", "Date Encoded", "Encoded by", "Producer", "Publisher", "Subtitle",
       "Writer", "Parental Rating"},
      {"Artist", "Album Title", "Year", "Genre", "Conductor", "Track Number", "Length", "Bit Rate", "Album Artist",
       "Album ID", "Beats Per Minute", "Composer", "Mood", "Part of Set (Disc number)"},
  }};
  return items;
}

const std::array<QString, 7>& TColumnChoice::panelCaptions() {
  static const std::array<QString, 7> captions{"Standard Options", "8.3 File Options", "General", "Documents",
                                               "Pictures / Images", "Video / Media", "Music / Audio Files"};
  return captions;
}

TColumnChoice::TColumnChoice(IColumnChoiceHost& host, TFileListColumnSet& columns, QObject* parent)
    : QObject(parent), m_host(host), m_columns(columns) {
  // The order matches Lists; index 1 is the 8.3 list.
  static const char* const kNames[] = {"clbItems", "clb83", "clbGeneral", "clbDocuments",
                                       "clbImages", "clbVideo", "clbAudio"};
  for (std::size_t i = 0; i < m_own.size(); ++i) {
    m_own[i] = std::make_unique<TColumnCheckList>(QString::fromLatin1(kNames[i]), panelCaptions()[i],
                                                  i == 1 ? kShortNamesTag : kTableTag, listItems()[i]);
    // m_lists holds non-owning pointers into m_own. The other constructor fills only m_lists,
    // leaving m_own null, so ownList returns null there.
    m_lists[i] = m_own[i].get();
  }
  // "Name" is always shown: grayed and never clickable. The list's own default columns
  // start ticked until the settings file says otherwise.
  clbItems().setCheckState(0, Qt::PartiallyChecked);
  clbItems().setItemEnabled(0, false);
  // connectLists runs after this, so no click handler exists while these defaults go in. "Size",
  // "Item Type" and "Date modified" are rows 1 to 3.
  for (const char* shown : {"Size", "Item Type", "Date modified"}) clbItems().setChecked(clbItems().indexOf(shown), true);
  connectLists();
}

TColumnChoice::TColumnChoice(IColumnChoiceHost& host, TFileListColumnSet& columns, Lists lists, QObject* parent)
    : QObject(parent), m_host(host), m_columns(columns), m_lists(lists) {
  connectLists();
}

TColumnChoice::~TColumnChoice() {
  // The handlers capture this, and the window's lists outlive this object. Clearing the handlers
  // stops a later click from calling into a destroyed object.
  for (IColumnCheckList* list : m_lists) list->setClickHandler({});
}

TColumnCheckList* TColumnChoice::ownList(int index) const {
  return index >= 0 && index < 7 ? m_own[static_cast<std::size_t>(index)].get() : nullptr;
}

void TColumnChoice::connectLists() {
  for (IColumnCheckList* list : m_lists) {
    // Comparing by pointer picks out clb83, which gets its own handler.
    if (list == m_lists[1]) {
      list->setClickHandler([this](int) { clb83ClickCheck(); });
    } else {
      // Each lambda captures its own list as the sender and ignores the row argument; the handlers
      // read currentItem instead.
      list->setClickHandler([this, list](int) { tvAdvColumnsClick(list); });
    }
  }
}

void TColumnChoice::applyItem(const IColumnCheckList& list, int row, bool keepGrayed) {
  const QString text = list.text(row);
  // The loop starts at 1 to skip the empty entry 0, and it acts on every entry whose caption
  // matches, not just the first.
  for (int e = 1; e < kShellColumnCount; ++e) {
    const AShellCol& entry = ShellColumnTable()[static_cast<std::size_t>(e)];
    if (entry.Name != text) continue;
    const bool shown = m_columns.IsColumnVisible(entry.ColumnId);
    if (list.checked(row) && !shown) m_columns.SetColumnVisibility(entry.ColumnId, true);
    // With keepGrayed, an unticked item shown grayed leaves its column visible. Whole-list passes
    // set keepGrayed, while a single click passes false.
    if (!list.checked(row) && shown && !(keepGrayed && list.grayed(row))) {
      m_columns.SetColumnVisibility(entry.ColumnId, false);
    }
  }
}

void TColumnChoice::applyFirstRun() {
  const pkey::Keys& k = pkey::keys();
  // Items 1 to 8 of clbItems against the list's standard columns, in this order.
  const TPropertyKey standard[] = {k.size, k.itemType, k.dateModified, k.dateCreated,
                                   k.parentFolder, k.attributes, k.owner, k.comment};
  // Rows 1 to 8 of the clbItems items (Size, Item Type, Date modified, Date created, Parent
  // Folder, Attributes, Owner, Comment) line up with standard[]. If that list's order changes,
  // this array must change with it. Row 0 ("Name") is skipped.
  for (int row = 1; row <= 8; ++row) {
    const TPropertyKey& key = standard[row - 1];
    const bool shown = m_columns.IsColumnVisible(key);
    if (clbItems().checked(row) != shown) m_columns.SetColumnVisibility(key, clbItems().checked(row));
  }
}

void TColumnChoice::applyAllLists() {
  for (const IColumnCheckList* list : m_lists) {
    // Skips clb83, whose items are not table captions.
    if (list->tag() != kTableTag) continue;
    for (int row = 0; row < list->count(); ++row) applyItem(*list, row, true);
  }
}

bool TColumnChoice::mirrorMediaItem(IColumnCheckList& sender, int row) {
  const QString text = sender.text(row);
  if (!mediaNames().contains(text)) return false;
  // Only the video and audio lists pair up. Example: "Length" at video row 2 finds its twin at
  // audio row 6.
  IColumnCheckList* other = &sender == &clbVideo() ? &clbAudio() : &sender == &clbAudio() ? &clbVideo() : nullptr;
  if (other == nullptr) return false;
  const int twin = other->indexOf(text);
  if (twin < 0) return false;
  // A tick set by the program raises no click, so the twin's handler does not run again.
  other->setCheckState(twin, sender.state(row));
  return true;
}

void TColumnChoice::rebuildShortNameColumns() {
  // Both short-name columns are removed and then re-added from the ticks inside one batch, so the
  // list changes once. Re-added columns go to the end, with ShortPath before ShortName.
  m_columns.BeginUpdate();
  m_columns.removeColumn(TListColumn::ShortPath);
  m_columns.removeColumn(TListColumn::ShortName);
  if (clb83().checked(0)) m_columns.addColumn(TListColumn::ShortPath);
  if (clb83().checked(1)) m_columns.addColumn(TListColumn::ShortName);
  m_columns.EndUpdate();
  // This is emitted even when neither column changed.
  emit shortNameColumnsChanged();
}

void TColumnChoice::SFLCreateColumns(IColumnCheckList* sender) {
  // When listing is disabled nothing runs, and m_firstRun and m_dirty stay set, so the next call
  // still does the passes.
  if (!m_host.listingEnabled()) return;
  m_columns.BeginUpdate();
  // First-run defaults for clbItems go in before the all-list pass, which then applies every table
  // list.
  if (m_firstRun) {
    applyFirstRun();
    m_firstRun = false;
  }
  if (m_dirty) applyAllLists();
  // The sender is null for "Clear All" and for clb83 rebuilds. A tag-2 sender applies only its
  // current row and then its media twin.
  if (sender != nullptr && sender->currentItem() >= 0 && sender->tag() == kTableTag) {
    applyItem(*sender, sender->currentItem(), false);
    mirrorMediaItem(*sender, sender->currentItem());
  }
  m_columns.EndUpdate();
  // Only a call with no sender rebuilds the short-name columns.
  if (sender == nullptr) rebuildShortNameColumns();
  // A dirty pass, at start-up or after "Clear All", only clears the flag and does not relist.
  // Example: after resetColumnState, the first call applies every list without a refresh, and the
  // next click refreshes.
  if (!m_dirty) {
    m_host.RefreshFileList();
  } else {
    m_dirty = false;
  }
}

void TColumnChoice::tvAdvColumnsClick(IColumnCheckList* sender) {
  if (sender == nullptr || sender->currentItem() < 0) return;
  // While busy, the tick goes back to its state before the click.
  if (!m_host.isIdle()) {
    sender->setCheckState(sender->currentItem(), sender->stateBeforeClick());
    m_host.showMessage(kBusyMessage);
    return;
  }
  if (m_host.searchMode()) {
    SFLCreateColumns(sender);
    return;
  }
  // Outside search mode, the click is undone and the virtual-folder message is shown.
  sender->setCheckState(sender->currentItem(), sender->stateBeforeClick());
  m_host.showMessage(kShellModeMessage);
}

void TColumnChoice::clb83ClickCheck() {
  // When a change is not allowed, the ticks are reset to match the columns actually present, which
  // undoes the click.
  if (!m_host.searchMode() || !m_host.isIdle()) {
    clb83().setChecked(0, m_columns.hasColumn(TListColumn::ShortPath));
    clb83().setChecked(1, m_columns.hasColumn(TListColumn::ShortName));
    return;
  }
  const struct {
    TListColumn column;
    int row;
  } shortColumns[] = {{TListColumn::ShortPath, 0}, {TListColumn::ShortName, 1}};
  for (const auto& c : shortColumns) {
    // A missing column leads to a full rebuild from both ticks. A present column whose tick is off
    // is removed directly.
    if (!m_columns.hasColumn(c.column)) {
      SFLCreateColumns(nullptr);
    } else if (!clb83().checked(c.row)) {
      m_columns.removeColumn(c.column);
      emit shortNameColumnsChanged();
    }
  }
}

void TColumnChoice::SFLBeforeShellColumnChanged(const TPropertyKey& key, bool visible) {
  // During the first run, header-menu changes leave the lists untouched.
  if (m_firstRun) return;
  for (const AShellCol& entry : ShellColumnTable()) {
    // The empty caption skips entry 0. Every row of every list with the caption is ticked, so a
    // "Year" change reaches both media lists.
    if (entry.ColumnId != key || entry.Name.isEmpty()) continue;
    for (IColumnCheckList* list : m_lists) {
      for (int row = 0; row < list->count(); ++row) {
        if (list->text(row) == entry.Name) list->setChecked(row, visible);
      }
    }
  }
  m_host.SHTChange();
}

void TColumnChoice::headerMenuToggled(const TPropertyKey& key, bool visible) {
  // The ticks are set before the column itself changes.
  SFLBeforeShellColumnChanged(key, visible);
  m_columns.SetColumnVisibility(key, visible);
}

std::vector<THeaderMenuItem> TColumnChoice::headerMenuItems() const {
  std::vector<THeaderMenuItem> items;
  // This yields one menu item per entry after the empty one, 71 in all, in table order, each
  // marked with the column's current visibility.
  for (int e = 1; e < kShellColumnCount; ++e) {
    const AShellCol& entry = ShellColumnTable()[static_cast<std::size_t>(e)];
    items.push_back({entry.Name, entry.ColumnId, m_columns.IsColumnVisible(entry.ColumnId)});
  }
  return items;
}

void TColumnChoice::btnClearAdvColClick() {
  for (IColumnCheckList* list : m_lists) {
    for (int row = 0; row < list->count(); ++row) {
      // After every tick is cleared, m_dirty makes the next call apply each table list, which
      // hides its columns. The null sender rebuilds the short-name columns, and nothing is
      // relisted.
      if (list->checked(row)) list->setChecked(row, false);
    }
  }
  m_dirty = true;
  SFLCreateColumns(nullptr);
}

} // namespace foliant
