#pragma once
// The sheets of a workbook in order, owned: freed with the list.

#include "xlsAdapter/sheet/Sheet.h"

#include <memory>
#include <vector>

namespace foliant {

class TSheetList {
public:
  [[nodiscard]] std::size_t Count() const { return m_items.size(); }
  // Sheet Index; raises "Sheet number "%d" invalid. Must be between %d and %d" outside the
  // list.
  [[nodiscard]] TSheet& GetItems(std::size_t index) const;
  void Add(std::unique_ptr<TSheet> sheet) { m_items.push_back(std::move(sheet)); }
  void Insert(std::size_t index, std::unique_ptr<TSheet> sheet);
  // Frees up to Count sheets from Index on (each cleared first).
  void Delete(std::size_t index, std::size_t count);
  void Clear() { m_items.clear(); }

private:
  std::vector<std::unique_ptr<TSheet>> m_items;
};

} // namespace foliant
