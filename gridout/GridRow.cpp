#include "gridout/GridRow.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace foliant {
namespace {

constexpr std::size_t kMaxRowBytes = std::numeric_limits<std::uint32_t>::max();

void store(char* base, std::size_t index, std::uint32_t value) { std::memcpy(base + 4 * index, &value, 4); }

} // namespace

void TGridRow::assign(std::span<const std::string_view> texts, std::span<const TCellKind> kinds) {
  // Trailing empty text cells need no room: cells past the count read as empty text.
  std::size_t n = texts.size();
  while (n > 0 && texts[n - 1].empty() && (kinds.empty() || kinds[n - 1] == ckText))
    --n;
  if (n == 0) {
    m_data.reset();
    return;
  }
  std::size_t total = 0;
  for (std::size_t i = 0; i < n; ++i)
    total += texts[i].size();
  if (total > kMaxRowBytes || n > static_cast<std::size_t>(std::numeric_limits<int>::max() / 8))
    throw std::length_error("A grid row cannot hold more than 4 GB of text");
  const int count = static_cast<int>(n);
  std::unique_ptr<char[], rowblocks::Release> data(rowblocks::allocate(textOffset(count) + total));
  store(data.get(), 0, static_cast<std::uint32_t>(count));
  char* text = data.get() + textOffset(count);
  std::uint32_t end = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!texts[i].empty())
      std::memcpy(text + end, texts[i].data(), texts[i].size());
    end += static_cast<std::uint32_t>(texts[i].size());
    store(data.get(), 1 + i, end);
    data[kindsOffset(count) + i] = static_cast<char>(kinds.empty() ? ckText : kinds[i]);
  }
  m_data = std::move(data);
}

void TGridRow::setCell(int col, std::string_view text, TCellKind kind) {
  if (col < 0)
    return;
  const int n = std::max(cellCount(), col + 1);
  // The views point into the current block (and `text` may too); assign() copies them all
  // before it lets that block go.
  std::vector<std::string_view> texts(static_cast<std::size_t>(n));
  std::vector<TCellKind> kinds(static_cast<std::size_t>(n), ckText);
  for (int c = 0; c < cellCount(); ++c) {
    texts[c] = this->text(c);
    kinds[c] = this->kind(c);
  }
  texts[col] = text;
  kinds[col] = kind;
  assign(texts, kinds);
}

void TGridRow::truncate(int count) {
  if (cellCount() <= count)
    return;
  std::vector<std::string_view> texts;
  std::vector<TCellKind> kinds;
  for (int c = 0; c < count; ++c) {
    texts.push_back(text(c));
    kinds.push_back(kind(c));
  }
  assign(texts, kinds);
  if (m_extras) {
    std::erase_if(*m_extras, [count](const TCellExtras& e) { return e.Col >= count; });
    if (m_extras->empty())
      m_extras.reset();
  }
}

const TCellExtras* TGridRow::extras(int col) const {
  if (!m_extras)
    return nullptr;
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
  std::size_t bytes = m_data ? textOffset(cellCount()) + textBytes() : 0;
  if (m_extras) {
    bytes += sizeof(*m_extras) + m_extras->capacity() * sizeof(TCellExtras);
    for (const TCellExtras& e : *m_extras)
      bytes += (e.ShownText ? e.ShownText->capacity() : 0) + (e.Style && e.Style->Font ? e.Style->Font->name.capacity() : 0);
  }
  return bytes;
}

} // namespace foliant
