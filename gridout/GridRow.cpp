/*
 * Builds and edits the packed cell block of one grid row and the row's list of per-cell extras,
 * sorted by column. Every text change goes through rebuild, which copies the kept cells into a new
 * arena block and only then frees the old one. setCell, assign and truncate differ only in the
 * texts and kinds they feed it. The extras list is binary-searched and is freed whenever it
 * becomes empty.
 */
#include "gridout/GridRow.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace foliant {
namespace {

// End offsets are stored as 32-bit values, and this bounds a row's total text.
constexpr std::size_t kMaxRowBytes = std::numeric_limits<std::uint32_t>::max();

void store(char* base, std::size_t index, std::uint32_t value) { std::memcpy(base + 4 * index, &value, 4); }

} // namespace

template <class TextOf, class KindOf>
void TGridRow::rebuild(TCellArena& arena, std::size_t count, TextOf textOf, KindOf kindOf) {
  // Trailing empty text cells need no room: cells past the count read as empty text.
  while (count > 0 && textOf(count - 1).empty() && kindOf(count - 1) == ckText)
    --count;
  // A row whose cells are all trailing empty text cells keeps no block at all.
  if (count == 0) {
    clearCells();
    return;
  }
  std::size_t total = 0;
  for (std::size_t i = 0; i < count; ++i)
    total += textOf(i).size();
  // Both limits are checked before anything is allocated, so a throw leaves the row unchanged.
  if (total > kMaxRowBytes || count > static_cast<std::size_t>(std::numeric_limits<int>::max() / 8))
    throw std::length_error("A grid row cannot hold more than 4 GB of text");
  const int n = static_cast<int>(count);
  // The texts may view the current block: it goes back only once they are copied.
  char* data = static_cast<char*>(arena.Allocate(textOffset(n) + total));
  // For the texts "ab", "" and "c": count 3 at byte 0, ends 2, 2, 3 at bytes 4 to 15, kinds at 16
  // to 18, texts from byte 19, 22 bytes in all.
  store(data, 0, static_cast<std::uint32_t>(n));
  char* text = data + textOffset(n);
  std::uint32_t end = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view cell = textOf(i);
    // An empty view may point at nothing, so no copy is made from it.
    if (!cell.empty())
      std::memcpy(text + end, cell.data(), cell.size());
    end += static_cast<std::uint32_t>(cell.size());
    store(data, 1 + i, end);
    data[kindsOffset(n) + i] = static_cast<char>(kindOf(i));
  }
  clearCells();
  m_data = data;
}

void TGridRow::assign(TCellArena& arena, std::span<const std::string_view> texts, std::span<const TCellKind> kinds) {
  rebuild(
      arena, texts.size(), [&](std::size_t i) { return texts[i]; },
      [&](std::size_t i) { return kinds.empty() ? ckText : kinds[i]; });
}

void TGridRow::setCell(TCellArena& arena, int col, std::string_view text, TCellKind kind) {
  if (col < 0)
    return;
  const auto changed = static_cast<std::size_t>(col);
  const int old = cellCount();
  // For example, an empty text cell set at column 5 of a two-cell row widens the row to six cells,
  // and the trim in rebuild shrinks it back to two.
  rebuild(
      arena, std::max(old, col + 1),
      [&](std::size_t i) { return i == changed ? text : this->text(static_cast<int>(i)); },
      [&](std::size_t i) { return i == changed ? kind : this->kind(static_cast<int>(i)); });
}

void TGridRow::truncate(TCellArena& arena, int count) {
  if (cellCount() <= count)
    return;
  // A negative count empties the row.
  rebuild(
      arena, static_cast<std::size_t>(std::max(count, 0)), [&](std::size_t i) { return text(static_cast<int>(i)); },
      [&](std::size_t i) { return kind(static_cast<int>(i)); });
  if (m_extras) {
    // The extras of columns that were cut off are dropped, and an empty list is freed so hasExtras
    // reports false.
    std::erase_if(*m_extras, [count](const TCellExtras& e) { return e.Col >= count; });
    if (m_extras->empty())
      m_extras.reset();
  }
}

const TCellExtras* TGridRow::extras(int col) const {
  if (!m_extras)
    return nullptr;
  // Binary search works because ensureExtras always inserts at the sorted position.
  const auto it = std::lower_bound(m_extras->begin(), m_extras->end(), col,
                                   [](const TCellExtras& e, int c) { return e.Col < c; });
  return (it != m_extras->end() && it->Col == col) ? &*it : nullptr;
}

TCellExtras* TGridRow::extras(int col) { return const_cast<TCellExtras*>(std::as_const(*this).extras(col)); }

TCellExtras& TGridRow::ensureExtras(int col) {
  if (!m_extras)
    m_extras = std::make_unique<std::vector<TCellExtras>>();
  const auto it = std::lower_bound(m_extras->begin(), m_extras->end(), col,
                                   [](const TCellExtras& e, int c) { return e.Col < c; });
  // An existing entry is returned as it is, so no column has two entries.
  if (it != m_extras->end() && it->Col == col)
    return *it;
  TCellExtras fresh;
  fresh.Col = col;
  return *m_extras->insert(it, std::move(fresh));
}

void TGridRow::dropExtras(int col) {
  if (!m_extras)
    return;
  std::erase_if(*m_extras, [col](const TCellExtras& e) { return e.Col == col; });
  if (m_extras->empty())
    m_extras.reset();
}

std::size_t TGridRow::heapBytes() const {
  std::size_t bytes = blockBytes();
  if (m_extras) {
    // Capacities are counted rather than sizes, and a font name only where a cell style has a
    // font.
    bytes += sizeof(*m_extras) + m_extras->capacity() * sizeof(TCellExtras);
    for (const TCellExtras& e : *m_extras)
      bytes += (e.ShownText ? e.ShownText->capacity() : 0) + (e.Style && e.Style->Font ? e.Style->Font->name.capacity() : 0);
  }
  return bytes;
}

} // namespace foliant
