/*
 * Maps property keys to the file list's columns, which are either built-in column kinds or
 * property columns. BeginUpdate snapshots the list's two column vectors, edits change these
 * copies, and the outermost EndUpdate writes them back. Queries inside a batch read the copies.
 * Each change method wraps itself in BeginUpdate and EndUpdate, so outside a batch it takes effect
 * at once.
 */
#include "app/columns/TFileListColumnSet.h"

#include <algorithm>

#include "app/columns/ShellColumnTable.h"
#include "platform/props/ShellPropertyKeys.h"

namespace foliant {

std::optional<TListColumn> TFileListColumnSet::builtInColumn(const TPropertyKey& key) {
  const pkey::Keys& k = pkey::keys();
  if (key == k.size) return TListColumn::Size;
  // Both item-type keys map to the same built-in column.
  if (key == k.itemType || key == k.itemTypeOld) return TListColumn::ItemType;
  if (key == k.dateModified) return TListColumn::DateModified;
  if (key == k.dateCreated) return TListColumn::DateCreated;
  if (key == k.dateAccessed) return TListColumn::DateAccessed;
  if (key == k.attributes) return TListColumn::Attributes;
  if (key == k.parentFolder) return TListColumn::ParentFolder;
  if (key == k.owner) return TListColumn::Owner;
  if (key == k.fullPath) return TListColumn::FullPath;
  if (key == k.folderName) return TListColumn::FolderName;
  // Every other key becomes a property column.
  return std::nullopt;
}

void TFileListColumnSet::BeginUpdate() {
  // The update count nests: only the outermost call takes the snapshot, so inner calls keep the
  // edits made so far.
  if (m_updates++ == 0) {
    m_builtIn = m_list.columns();
    m_properties = m_list.propertyColumns();
  }
}

void TFileListColumnSet::EndUpdate() {
  // An EndUpdate with no matching BeginUpdate is ignored.
  if (m_updates > 0 && --m_updates == 0) apply();
}

void TFileListColumnSet::apply() {
  // Built-in columns are set only when they differ from the list's, while property columns are
  // always written back.
  if (m_builtIn != m_list.columns()) m_list.setColumns(m_builtIn);
  m_list.setPropertyColumns(m_properties);
}

void TFileListColumnSet::SetColumnVisibility(const TPropertyKey& key, bool visible) {
  // An empty key changes nothing.
  if (key.empty()) return;
  BeginUpdate();
  if (const auto column = builtInColumn(key)) {
    const auto it = std::find(m_builtIn.begin(), m_builtIn.end(), *column);
    // A column is never added twice, and a new one goes to the end.
    if (visible && it == m_builtIn.end()) m_builtIn.push_back(*column);
    if (!visible && it != m_builtIn.end()) m_builtIn.erase(it);
  } else {
    const auto it = std::find_if(m_properties.begin(), m_properties.end(),
                                 [&](const TPropertyColumn& c) { return c.key == key; });
    if (visible && it == m_properties.end()) {
      QString caption;
      // The caption comes from the table, with the last match winning. A key with no entry gets an
      // empty caption.
      for (const AShellCol& entry : ShellColumnTable()) {
        if (entry.ColumnId == key) caption = entry.Name;
      }
      m_properties.push_back({key, caption});
    }
    if (!visible && it != m_properties.end()) m_properties.erase(it);
  }
  EndUpdate();
}

bool TFileListColumnSet::IsColumnVisible(const TPropertyKey& key) const { return GetColumnPosition(key) >= 0; }

int TFileListColumnSet::GetColumnPosition(const TPropertyKey& key) const {
  if (key.empty()) return -1;
  // Inside an update the answer follows the changes made so far.
  const std::vector<TListColumn>& builtIn = m_updates > 0 ? m_builtIn : m_list.columns();
  const std::vector<TPropertyColumn>& properties = m_updates > 0 ? m_properties : m_list.propertyColumns();
  if (const auto column = builtInColumn(key)) {
    const auto it = std::find(builtIn.begin(), builtIn.end(), *column);
    return it == builtIn.end() ? -1 : static_cast<int>(it - builtIn.begin());
  }
  const auto it = std::find_if(properties.begin(), properties.end(),
                               [&](const TPropertyColumn& c) { return c.key == key; });
  // Built-in columns come first, then property columns. Example: with 3 built-in columns, the
  // property column at index 1 is at position 4.
  return it == properties.end() ? -1 : static_cast<int>(builtIn.size() + (it - properties.begin()));
}

bool TFileListColumnSet::hasColumn(TListColumn column) const {
  const std::vector<TListColumn>& builtIn = m_updates > 0 ? m_builtIn : m_list.columns();
  return std::find(builtIn.begin(), builtIn.end(), column) != builtIn.end();
}

void TFileListColumnSet::addColumn(TListColumn column) {
  BeginUpdate();
  if (std::find(m_builtIn.begin(), m_builtIn.end(), column) == m_builtIn.end()) m_builtIn.push_back(column);
  EndUpdate();
}

void TFileListColumnSet::removeColumn(TListColumn column) {
  BeginUpdate();
  // Every copy of the column is removed, and an absent column leaves the list unchanged.
  m_builtIn.erase(std::remove(m_builtIn.begin(), m_builtIn.end(), column), m_builtIn.end());
  EndUpdate();
}

} // namespace foliant
