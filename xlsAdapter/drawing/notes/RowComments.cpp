/*
 * Keeps, per row, a list of indices in a vector sorted by row and found by binary search. Add
 * creates a missing row's entry at its sorted place, so later searches stay valid. Items falls
 * back to one shared empty list for rows never added.
 */
#include "xlsAdapter/drawing/notes/RowComments.h"

#include <algorithm>

namespace foliant {
namespace {

auto FindRow(auto& rows, std::int32_t row) {
  return std::lower_bound(rows.begin(), rows.end(), row,
                          [](const TCommentRowPos& entry, std::int32_t r) { return entry.Row() < r; });
}

} // namespace

void TRowComments::Add(std::int32_t row, std::int32_t index) {
  auto found = FindRow(m_rows, row);
  if (found == m_rows.end() || found->Row() != row) {
    found = m_rows.insert(found, TCommentRowPos(row));
  }
  found->Add(index);
}

const TCommentRowPos& TRowComments::Items(std::int32_t row) const {
  const auto found = FindRow(m_rows, row);
  return found != m_rows.end() && found->Row() == row ? *found : m_empty;
}

} // namespace foliant
