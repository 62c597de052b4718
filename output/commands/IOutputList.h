#pragma once
// What the grid fill reads of a list: its visible columns in list order and, item by item,
// the texts of those columns with the item's kind and full path. The main window's file
// list and shell list are read through it; TListSnapshot holds a list in memory.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace foliant {

class IOutputList {
public:
  virtual ~IOutputList() = default;

  // The visible columns, in the order the list shows them.
  [[nodiscard]] virtual int columnCount() const = 0;
  [[nodiscard]] virtual std::string columnCaption(int column) const = 0;
  // The visible column that holds the item's name (its caption), -1 when none.
  [[nodiscard]] virtual int nameColumn() const = 0;

  [[nodiscard]] virtual int itemCount() const = 0;
  // The texts (UTF-8) of one item's visible columns, columnCount() of them, into `cells`.
  virtual void itemCells(int item, std::vector<std::string>& cells) const = 0;
  [[nodiscard]] virtual bool isFolder(int item) const = 0;
  // The item's full path as the file system names it (raw bytes); a folder's ends in "/".
  [[nodiscard]] virtual std::string fullPath(int item) const = 0;
  // The item's size in bytes: a file's length, a folder's computed size; none when it was
  // not computed or the list knows no sizes.
  [[nodiscard]] virtual std::optional<std::int64_t> itemSize(int item) const {
    (void)item;
    return std::nullopt;
  }
};

} // namespace foliant
