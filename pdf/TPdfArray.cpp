/*
 * Implements a PDF array that owns its direct items. Indirect objects are stored as
 * TPdfVirtualObject placeholders that hold only an object number. Item resolves these placeholders
 * through the optional object manager, and RawItem does not. WriteContent serialises the items
 * between brackets and puts a blank only where two tokens would otherwise run together.
 */
#include "pdf/TPdfArray.h"

#include "pdf/EPdfError.h"
#include "pdf/TPdfText.h"
#include "pdf/TPdfValues.h"
#include "pdf/TPdfWrite.h"

namespace foliant {

std::unique_ptr<TPdfArray> TPdfArray::FromInts(std::initializer_list<std::int64_t> values) {
  // The factories build arrays without an object manager, which is enough because they only add
  // direct values.
  auto a = std::make_unique<TPdfArray>();
  for (const auto v : values) a->AddItem(std::make_unique<TPdfNumber>(v));
  return a;
}

std::unique_ptr<TPdfArray> TPdfArray::FromReals(std::initializer_list<double> values) {
  auto a = std::make_unique<TPdfArray>();
  for (const auto v : values) a->AddItem(std::make_unique<TPdfReal>(v));
  return a;
}

std::unique_ptr<TPdfArray> TPdfArray::FromNames(std::initializer_list<std::string_view> names) {
  auto a = std::make_unique<TPdfArray>();
  for (const auto n : names) a->AddItem(std::make_unique<TPdfName>(std::string(n)));
  return a;
}

std::size_t TPdfArray::AddItem(std::unique_ptr<TPdfObject> item) {
  if (!item) throw EPdfInvalidValue("TPdfArray: no item");
  // An indirect object must go in through AddReference. Storing it here would make the array own
  // an object that the cross-reference table also holds.
  if (item->IsIndirect()) throw EPdfInvalidOperation("TPdfArray: an indirect object belongs to the cross-reference table");
  m_items.push_back(std::move(item));
  return m_items.size() - 1;
}

std::size_t TPdfArray::AddReference(const TPdfObject& indirect) {
  // Only the object number is kept, so later changes to the indirect object still show when the
  // array is written.
  if (indirect.ObjectType() == TPdfObjectType::otDirect) throw EPdfInvalidOperation("TPdfArray: reference to a direct object");
  m_items.push_back(std::make_unique<TPdfVirtualObject>(indirect.ObjectNumber()));
  return m_items.size() - 1;
}

TPdfObject* TPdfArray::Item(std::size_t index) const {
  // at() throws std::out_of_range for a bad index, before any resolution is tried.
  TPdfObject* item = m_items.at(index).get();
  if (item->ObjectType() != TPdfObjectType::otVirtual) return item;
  // A reference cannot be resolved without a manager, so the result is nullptr.
  return m_objectMgr != nullptr ? m_objectMgr->GetObject(item->ObjectNumber()) : nullptr;
}

void TPdfArray::WriteContent(TPdfWrite& w) {
  TPdfObject::WriteContent(w);
  w.Add('[');
  bool first = true;
  for (const auto& item : m_items) {
    // A reference is never self-delimited: "1 0 R 2 0 R" needs the blank.
    const bool delimited = item->ObjectType() == TPdfObjectType::otDirect && item->SelfDelimited();
    // No blank goes before the first item, or before a self-delimiting direct item. For example,
    // 1, 2 and a nested array write "[1 2[...]]".
    if (!first && !delimited) w.Add(' ');
    item->WriteTo(w);
    first = false;
  }
  w.Add(']');
}

} // namespace foliant
