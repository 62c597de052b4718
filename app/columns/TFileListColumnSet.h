#pragma once
// The file list's columns addressed by shell property key, the operations the column
// choice needs of the list: show or hide a key's column, ask whether it is shown and
// where, group changes in one update, and add or remove the two short-name columns.
// Keys of the standard columns map to the list's built-in columns; every other key
// becomes a property column captioned with its table name.

#include <QString>

#include <optional>
#include <vector>

#include "app/listing/TFileListModel.h"
#include "platform/props/TPropertyKey.h"

namespace foliant {

class TFileListColumnSet {
public:
  explicit TFileListColumnSet(TFileListModel& list) : m_list(list) {}

  void SetColumnVisibility(const TPropertyKey& key, bool visible);
  [[nodiscard]] bool IsColumnVisible(const TPropertyKey& key) const;
  // The model column showing the key; -1 when hidden.
  [[nodiscard]] int GetColumnPosition(const TPropertyKey& key) const;

  // Changes between these two reach the list at once, at EndUpdate.
  void BeginUpdate();
  void EndUpdate();

  // The two columns the program adds itself.
  [[nodiscard]] bool hasColumn(TListColumn column) const;
  void addColumn(TListColumn column);
  void removeColumn(TListColumn column);

  // The built-in column that shows a key, if any.
  [[nodiscard]] static std::optional<TListColumn> builtInColumn(const TPropertyKey& key);
  // Pixel widths of the added short-name columns.
  static constexpr int kShortPathWidth = 180;
  static constexpr int kShortNameWidth = 100;

private:
  void apply();

  TFileListModel& m_list;
  int m_updates = 0;
  std::vector<TListColumn> m_builtIn;
  std::vector<TPropertyColumn> m_properties;
};

} // namespace foliant
