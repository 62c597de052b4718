#pragma once
// Per row, the positions of the objects anchored in that row (the facade selects pictures
// of one row through it). Rows are kept in ascending order; a row without entries gives
// one shared empty list.

#include <cstdint>
#include <vector>

namespace foliant {

class TCommentRowPos {
public:
  explicit TCommentRowPos(std::int32_t row = -1) : m_row(row) {}
  [[nodiscard]] std::int32_t Row() const { return m_row; }
  [[nodiscard]] std::size_t Count() const { return m_items.size(); }
  [[nodiscard]] std::int32_t Items(std::size_t index) const { return m_items.at(index); }
  void Add(std::int32_t index) { m_items.push_back(index); }

private:
  std::int32_t m_row;
  std::vector<std::int32_t> m_items;
};

class TRowComments {
public:
  // Appends Index to the row's list (making the row's entry where it belongs).
  void Add(std::int32_t row, std::int32_t index);
  // The row's list, or the shared empty one.
  [[nodiscard]] const TCommentRowPos& Items(std::int32_t row) const;
  [[nodiscard]] std::size_t RowCount() const { return m_rows.size(); }
  [[nodiscard]] const TCommentRowPos& RowAt(std::size_t position) const { return m_rows.at(position); }

private:
  std::vector<TCommentRowPos> m_rows;
  TCommentRowPos m_empty;
};

} // namespace foliant
