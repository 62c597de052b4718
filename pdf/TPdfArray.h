#pragma once
// A PDF array. Owns its direct items; indirect objects are held as references.

#include "pdf/TPdfObject.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

namespace foliant {

class TPdfArray final : public TPdfObject {
public:
  explicit TPdfArray(const TPdfObjectMgr* objectMgr = nullptr) : m_objectMgr(objectMgr) {}

  static std::unique_ptr<TPdfArray> FromInts(std::initializer_list<std::int64_t> values);
  static std::unique_ptr<TPdfArray> FromReals(std::initializer_list<double> values);
  static std::unique_ptr<TPdfArray> FromNames(std::initializer_list<std::string_view> names);

  // Appends a direct value and returns its index. nullptr raises EPdfInvalidValue.
  std::size_t AddItem(std::unique_ptr<TPdfObject> item);
  // Appends a reference to an indirect object and returns its index.
  std::size_t AddReference(const TPdfObject& indirect);

  [[nodiscard]] std::size_t ItemCount() const { return m_items.size(); }
  // The item at `index` as stored (references unresolved).
  [[nodiscard]] TPdfObject* RawItem(std::size_t index) const { return m_items.at(index).get(); }
  // The item at `index`, references resolved through the manager (nullptr when unresolvable).
  [[nodiscard]] TPdfObject* Item(std::size_t index) const;

  void WriteContent(TPdfWrite& w) override;
  [[nodiscard]] bool SelfDelimited() const override { return true; }

private:
  const TPdfObjectMgr* m_objectMgr;
  std::vector<std::unique_ptr<TPdfObject>> m_items;
};

} // namespace foliant
