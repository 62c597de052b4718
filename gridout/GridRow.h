#pragma once
// Storage of one grid row (used by TCellGrid; not meant for other code).
//
// A row keeps all its cell texts in one block of its grid's arena: the cell count, the end
// offset of each cell's text, one kind byte per cell, then the texts back to back. Cells past
// the count are empty. The rarely used per-cell extras (shown-text overrides, styles, check
// boxes) hang off the row in a separate, normally absent, list.
//
// The changes that make a new block take the arena to cut it from; the old block goes back
// to the arena it came from (TCellArena::Free), also when the row is destroyed.

#include "gridout/CellGridTypes.h"
#include "platform/base/CellArena.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace foliant {

struct TCellExtras {
  int Col = 0;
  std::optional<std::string> ShownText; // the shown text when it differs from the stored one
  std::optional<TCellStyle> Style;      // the cell's own look over the grid's rules
  TCellType CellType = ctNone;
  TCheckState CheckState = csUnchecked;

  [[nodiscard]] bool empty() const { return !ShownText && !Style && CellType == ctNone; }
};

// A row's cell texts for readers that take many of them: the texts back to back and the end
// offset of each, read without the row's other checks. Valid while the row is unchanged.
class TRowTexts {
public:
  TRowTexts() = default;
  TRowTexts(const char* texts, const char* ends, int count) : m_texts(texts), m_ends(ends), m_count(count) {}

  [[nodiscard]] int count() const { return m_count; }
  // Empty past the cells.
  [[nodiscard]] std::string_view text(int col) const {
    if (col < 0 || col >= m_count)
      return {};
    const std::uint32_t begin = col == 0 ? 0 : end(col - 1);
    return {m_texts + begin, end(col) - begin};
  }
  // Every cell's text, back to back in column order (text(col) views a piece of it).
  [[nodiscard]] std::string_view all() const {
    return m_count > 0 ? std::string_view(m_texts, end(m_count - 1)) : std::string_view();
  }

private:
  [[nodiscard]] std::uint32_t end(int col) const {
    std::uint32_t v;
    std::memcpy(&v, m_ends + 4 * static_cast<std::size_t>(col), 4);
    return v;
  }

  const char* m_texts = nullptr;
  const char* m_ends = nullptr;
  int m_count = 0;
};

class TGridRow {
public:
  TGridRow() = default;
  TGridRow(TGridRow&& other) noexcept
      : m_data(std::exchange(other.m_data, nullptr)), m_extras(std::move(other.m_extras)) {}
  TGridRow& operator=(TGridRow&& other) noexcept {
    if (this != &other) {
      clearCells();
      m_data = std::exchange(other.m_data, nullptr);
      m_extras = std::move(other.m_extras);
    }
    return *this;
  }
  ~TGridRow() { clearCells(); }

  [[nodiscard]] int cellCount() const { return m_data ? static_cast<int>(load(0)) : 0; }

  [[nodiscard]] std::string_view text(int col) const { return texts().text(col); }
  [[nodiscard]] TRowTexts texts() const {
    const int n = cellCount();
    return n > 0 ? TRowTexts(textBase(n), m_data + 4, n) : TRowTexts();
  }

  // True when every cell is a plain text cell (ckText).
  [[nodiscard]] bool allText() const {
    const int n = cellCount();
    for (int col = 0; col < n; ++col)
      if (m_data[kindsOffset(n) + static_cast<std::size_t>(col)] != ckText)
        return false;
    return true;
  }

  [[nodiscard]] TCellKind kind(int col) const {
    const int n = cellCount();
    if (col < 0 || col >= n)
      return ckText;
    return static_cast<TCellKind>(m_data[kindsOffset(n) + col]);
  }

  void setCell(TCellArena& arena, int col, std::string_view text, TCellKind kind);
  // Replaces the row's cells by `texts`; `kinds` is empty (all text) or as long as `texts`.
  void assign(TCellArena& arena, std::span<const std::string_view> texts, std::span<const TCellKind> kinds);
  void truncate(TCellArena& arena, int count);
  void clearCells() noexcept {
    if (m_data != nullptr) {
      const std::size_t bytes = blockBytes();
      TCellArena::Free(std::exchange(m_data, nullptr), bytes);
    }
  }

  [[nodiscard]] const TCellExtras* extras(int col) const;
  TCellExtras* extras(int col);
  TCellExtras& ensureExtras(int col);
  void dropExtras(int col);
  void clearExtras() { m_extras.reset(); }
  [[nodiscard]] bool hasExtras() const { return m_extras != nullptr; }
  [[nodiscard]] std::span<const TCellExtras> allExtras() const {
    return m_extras ? std::span<const TCellExtras>(*m_extras) : std::span<const TCellExtras>();
  }

  // Asks the processor to start loading the row's cell block (a hint for sequential
  // readers; the blocks of consecutive rows are separate pieces of memory).
  void prefetch() const {
    if (!m_data)
      return;
    const std::size_t bytes = blockBytes();
    for (std::size_t at = 0; at < bytes; at += 64)
      __builtin_prefetch(m_data + at);
  }

  // Heap bytes the row owns (its cell block and extras), for memory accounting.
  [[nodiscard]] std::size_t heapBytes() const;

private:
  static std::size_t kindsOffset(int n) { return 4 * (1 + static_cast<std::size_t>(n)); }
  static std::size_t textOffset(int n) { return kindsOffset(n) + static_cast<std::size_t>(n); }
  [[nodiscard]] std::uint32_t load(std::size_t index) const {
    std::uint32_t v;
    std::memcpy(&v, m_data + 4 * index, 4);
    return v;
  }
  [[nodiscard]] const char* textBase(int n) const { return m_data + textOffset(n); }
  [[nodiscard]] std::size_t textBytes() const {
    const int n = cellCount();
    return n > 0 ? load(static_cast<std::size_t>(n)) : 0;
  }
  [[nodiscard]] std::size_t blockBytes() const { return m_data ? textOffset(cellCount()) + textBytes() : 0; }
  // Puts the first `count` cells of textOf(col) / kindOf(col) into a new block.
  template <class TextOf, class KindOf>
  void rebuild(TCellArena& arena, std::size_t count, TextOf textOf, KindOf kindOf);

  char* m_data = nullptr;  // from an arena; null for a row without cells
  std::unique_ptr<std::vector<TCellExtras>> m_extras; // sorted by column
};

} // namespace foliant
