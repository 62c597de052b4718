/*
 * Owns every indirect object in m_entries, where an object's index is its number. Entry 0 is a
 * free head. AddObject assigns the next index and records it in m_recent until TakeRecentlyAdded
 * drains it. WriteObject records an entry's offset as it writes and can free the object
 * afterwards; the classic table (WriteTo) and the trailer's stream rows are both built from those
 * entries.
 */
#include "pdf/TPdfXref.h"

#include "pdf/EPdfError.h"
#include "pdf/TPdfWrite.h"

#include <limits>
#include <string>

namespace foliant {

TPdfXref::TPdfXref() {
  TPdfXrefEntry head;
  head.EntryType = 'f';
  head.ByteOffset = 0;
  // The free head is written in the classic table as "0000000000 65535 f".
  head.GenerationNumber = 65535;
  m_entries.push_back(std::move(head));
}

TPdfObject* TPdfXref::AddObject(std::unique_ptr<TPdfObject> object) {
  // Only direct objects are accepted, so an object cannot be numbered twice.
  if (!object || object->ObjectType() != TPdfObjectType::otDirect) throw EPdfInvalidOperation("AddObject");
  // The next number must still fit in std::int32_t.
  if (m_entries.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw EPdfInvalidOperation("AddObject: too many objects");
  const auto number = static_cast<std::int32_t>(m_entries.size());
  object->AssignNumber(number);
  TPdfXrefEntry entry;
  entry.GenerationNumber = object->GenerationNumber();
  entry.Value = std::move(object);
  m_entries.push_back(std::move(entry));
  m_recent.push_back(number);
  // The returned pointer stays valid while the vector grows, because the object lives in its own
  // allocation.
  return m_entries.back().Value.get();
}

TPdfObject* TPdfXref::GetObject(std::int32_t number) const {
  // Out-of-range numbers and released objects both return nullptr.
  if (number < 0 || static_cast<std::size_t>(number) >= m_entries.size()) return nullptr;
  return m_entries[static_cast<std::size_t>(number)].Value.get();
}

std::vector<std::int32_t> TPdfXref::TakeRecentlyAdded() {
  std::vector<std::int32_t> recent;
  recent.swap(m_recent);
  return recent;
}

void TPdfXref::WriteObject(TPdfWrite& w, std::int32_t number, bool release) {
  TPdfXrefEntry& entry = m_entries.at(static_cast<std::size_t>(number));
  if (!entry.Value) throw EPdfInvalidOperation("WriteObject: object " + std::to_string(number) + " is gone");
  // The offset is taken before writing, so it points at the start of the object.
  entry.ByteOffset = static_cast<std::int64_t>(w.Position());
  entry.Value->WriteValueTo(w);
  if (release) entry.Value.reset();
}

void TPdfXref::WriteTo(TPdfWrite& w) const {
  w.Add("xref\n0 ").AddInt(static_cast<std::int64_t>(m_entries.size())).Add('\n');
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    const TPdfXrefEntry& e = m_entries[i];
    if (e.EntryType == 'n' && e.ByteOffset < 0)
      throw EPdfInvalidOperation("xref: object " + std::to_string(i) + " was never written");
    // Each line is 20 bytes: 10 offset digits, a space, 5 generation digits, a space, the type and
    // " \n".
    w.AddPadded(e.ByteOffset, 10).AddPadded(e.GenerationNumber, 5).Add(e.EntryType).Add(" \n");
  }
}

} // namespace foliant
