#pragma once
// The planned splits of an Escher tree into BIFF records. Each entry is a break: the id of
// the BIFF record that begins there, the data size of the record that ends there, and the
// running sum of those sizes. The first entry, added when planning starts, is the break at
// ZeroPos itself, where the first record's header is written.

#include <cstdint>
#include <vector>

namespace foliant {

class TBreakList {
public:
  explicit TBreakList(std::int64_t zeroPos) : m_zeroPos(zeroPos) {}

  void Add(std::uint16_t id, std::int64_t size);
  // Stream position of the next break to write: its running size, ZeroPos and the 4-byte
  // headers written before it.
  [[nodiscard]] std::int64_t NextBreakPos() const;
  // Id of the record that begins at the next break.
  [[nodiscard]] std::uint16_t CurrentId() const;
  // Data size of the record that begins at the next break.
  [[nodiscard]] std::int64_t NextSize() const;
  void Next() { ++m_current; }
  // Bytes written between the breaks that are not part of the tree (OBJ and TXO records).
  void AddToZeroPos(std::int64_t count) { m_zeroPos += count; }
  [[nodiscard]] std::size_t Count() const { return m_entries.size(); }

private:
  struct TEntry {
    std::uint16_t Id;
    std::int64_t Size;
    std::int64_t Accum;
  };
  // Raises "VezoZuv: Logical Error" outside the list.
  const TEntry& EntryAt(std::size_t index) const;

  std::vector<TEntry> m_entries;
  std::size_t m_current = 0;
  std::int64_t m_zeroPos;
};

} // namespace foliant
