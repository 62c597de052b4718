#pragma once
// The cross-reference table: the owner of every indirect object. An object's number is
// its index here, so numbers run 1, 2, 3 ... in the order objects are registered.

#include "pdf/TPdfObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace foliant {

class TPdfWrite;

struct TPdfXrefEntry {
  char EntryType = 'n';           // 'n' in use, 'f' free
  std::int64_t ByteOffset = -1;   // offset of the "n g obj" line; -1 until written
  std::int32_t GenerationNumber = 0;
  std::int32_t ObjectStreamIndex = -1;  // index inside the object stream, -1 when written alone
  std::unique_ptr<TPdfObject> Value;    // released once written when it is not needed later

  [[nodiscard]] bool Written() const { return ByteOffset >= 0 || ObjectStreamIndex >= 0; }
};

class TPdfXref final : public TPdfObjectMgr {
public:
  TPdfXref();

  // Takes a direct object and numbers it; nullptr or a numbered object raises
  // EPdfInvalidOperation "AddObject".
  TPdfObject* AddObject(std::unique_ptr<TPdfObject> object) override;
  template <typename T>
  T* Add(std::unique_ptr<T> object) {
    T* raw = object.get();
    AddObject(std::move(object));
    return raw;
  }
  [[nodiscard]] TPdfObject* GetObject(std::int32_t number) const override;

  [[nodiscard]] TPdfXrefEntry& Item(std::size_t index) { return m_entries.at(index); }
  [[nodiscard]] std::size_t ItemCount() const { return m_entries.size(); }

  // Numbers registered since the last call (candidates for the next page flush).
  std::vector<std::int32_t> TakeRecentlyAdded();

  // Writes the object at `number` at the writer's position and records the offset.
  // `release` frees the object afterwards (nothing may refer to it by pointer any more).
  void WriteObject(TPdfWrite& w, std::int32_t number, bool release);

  // "xref", the subsection header and one 20-byte line per entry. An in-use entry that
  // was never written raises EPdfInvalidOperation instead of being listed at offset 0.
  void WriteTo(TPdfWrite& w) const;

private:
  std::vector<TPdfXrefEntry> m_entries;
  std::vector<std::int32_t> m_recent;
};

} // namespace foliant
