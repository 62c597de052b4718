#pragma once
// A list held in memory: captions and rows of texts. Tests and benchmarks fill the grid
// from it; it also stands for any list that is not the main window's.

#include "output/commands/IOutputList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace foliant {

struct TListSnapshotItem {
  std::vector<std::string> Cells; // one per column
  bool IsFolder = false;
  std::string FullPath;
  std::optional<std::int64_t> Size = 0;  // none: not known (a folder not computed)
};

class TListSnapshot final : public IOutputList {
public:
  TListSnapshot() = default;
  TListSnapshot(std::vector<std::string> captions, int nameColumn = 0)
      : Captions(std::move(captions)), NameColumn(nameColumn) {}

  std::vector<std::string> Captions;
  int NameColumn = 0;
  std::vector<TListSnapshotItem> Items;

  [[nodiscard]] int columnCount() const override { return static_cast<int>(Captions.size()); }
  [[nodiscard]] std::string columnCaption(int column) const override;
  [[nodiscard]] int nameColumn() const override { return NameColumn; }
  [[nodiscard]] int itemCount() const override { return static_cast<int>(Items.size()); }
  void itemCells(int item, std::vector<std::string>& cells) const override;
  [[nodiscard]] bool isFolder(int item) const override;
  [[nodiscard]] std::string fullPath(int item) const override;
  [[nodiscard]] std::optional<std::int64_t> itemSize(int item) const override;
};

} // namespace foliant
