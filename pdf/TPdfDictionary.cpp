/*
 * Keeps key/value pairs in a vector searched linearly, so lookups cost O(n) but write order is
 * insertion order. AddItem is the single entry point for every typed adder. It rejects null and
 * indirect values and drops any earlier value of the key, so each key appears once. References are
 * stored as virtual objects holding an object number. ValueByName resolves them through the object
 * manager.
 */
#include "pdf/TPdfDictionary.h"

#include "pdf/EPdfError.h"
#include "pdf/TPdfText.h"
#include "pdf/TPdfValues.h"
#include "pdf/TPdfWrite.h"

#include <algorithm>

namespace foliant {

TPdfObject* TPdfDictionary::AddItem(std::string_view key, std::unique_ptr<TPdfObject> value, bool isInternal) {
  // Indirect objects must stay in the cross-reference table; a dictionary holds them only through
  // AddReference.
  if (!value) throw EPdfInvalidValue("TPdfDictionaryElement");
  if (value->IsIndirect()) throw EPdfInvalidOperation("TPdfDictionary: an indirect object belongs to the cross-reference table");
  // Removing first and then appending moves a replaced key to the end of the write order.
  RemoveItem(key);
  m_items.push_back(Element{std::string(key), std::move(value), isInternal});
  return m_items.back().value.get();
}

void TPdfDictionary::AddReference(std::string_view key, const TPdfObject& indirect) {
  // Only the object number is kept, so the target must stay registered under that number for
  // ValueByName to find it.
  if (indirect.ObjectType() == TPdfObjectType::otDirect) throw EPdfInvalidOperation("TPdfDictionary: reference to a direct object");
  AddItem(key, std::make_unique<TPdfVirtualObject>(indirect.ObjectNumber()));
}

void TPdfDictionary::AddName(std::string_view key, std::string_view name) {
  AddItem(key, std::make_unique<TPdfName>(std::string(name)));
}

void TPdfDictionary::AddNumber(std::string_view key, std::int64_t value) { AddItem(key, std::make_unique<TPdfNumber>(value)); }

void TPdfDictionary::AddReal(std::string_view key, double value) { AddItem(key, std::make_unique<TPdfReal>(value)); }

void TPdfDictionary::AddBoolean(std::string_view key, bool value) { AddItem(key, std::make_unique<TPdfBoolean>(value)); }

void TPdfDictionary::AddRawText(std::string_view key, std::string_view text) {
  AddItem(key, std::make_unique<TPdfRawText>(std::string(text)));
}

void TPdfDictionary::RemoveItem(std::string_view key) {
  // erase_if removes every match, though AddItem never leaves more than one.
  std::erase_if(m_items, [key](const Element& e) { return e.key == key; });
}

const TPdfDictionary::Element* TPdfDictionary::find(std::string_view key) const {
  for (const auto& e : m_items)
    if (e.key == key) return &e;
  return nullptr;
}

TPdfObject* TPdfDictionary::ValueByName(std::string_view key) const {
  const Element* e = find(key);
  if (e == nullptr) return nullptr;
  // Virtual entries are references; without a manager they resolve to nullptr rather than to the
  // reference itself.
  if (e->value->ObjectType() != TPdfObjectType::otVirtual) return e->value.get();
  return m_objectMgr != nullptr ? m_objectMgr->GetObject(e->value->ObjectNumber()) : nullptr;
}

std::string TPdfDictionary::TypeName() const {
  // A /Type that is missing or not a name yields an empty string.
  const auto* name = dynamic_cast<const TPdfName*>(ValueByName("Type"));
  return name != nullptr ? name->Value() : std::string();
}

void TPdfDictionary::WritePairs(TPdfWrite& w) const {
  for (const auto& e : m_items) {
    // Internal pairs serve lookups only and are never written.
    if (e.isInternal) continue;
    w.Add('/').AddName(e.key);
    // A self-delimited direct value needs no separating space, giving "/Font<<...>>", while a
    // number or reference gets one, as in "/Count 3" or "/Parent 4 0 R".
    const bool delimited = e.value->ObjectType() == TPdfObjectType::otDirect && e.value->SelfDelimited();
    if (!delimited) w.Add(' ');
    e.value->WriteTo(w);
  }
}

void TPdfDictionary::WriteContent(TPdfWrite& w) {
  TPdfObject::WriteContent(w);
  w.Add("<<");
  WritePairs(w);
  w.Add(">>");
}

} // namespace foliant
