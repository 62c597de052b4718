#pragma once
// A PDF dictionary: keys in insertion order, each once. Owns its direct values; indirect
// objects are held as references.

#include "pdf/TPdfObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace foliant {

class TPdfDictionary : public TPdfObject {
public:
  explicit TPdfDictionary(const TPdfObjectMgr* objectMgr = nullptr) : m_objectMgr(objectMgr) {}

  // Replaces any earlier value of `key`. An internal pair is kept for lookups but never
  // written. nullptr raises EPdfInvalidValue "TPdfDictionaryElement". Returns the stored value.
  TPdfObject* AddItem(std::string_view key, std::unique_ptr<TPdfObject> value, bool isInternal = false);
  // Stores a reference to an indirect object under `key`.
  void AddReference(std::string_view key, const TPdfObject& indirect);
  void AddName(std::string_view key, std::string_view name);
  void AddNumber(std::string_view key, std::int64_t value);
  void AddReal(std::string_view key, double value);
  void AddBoolean(std::string_view key, bool value);
  void AddRawText(std::string_view key, std::string_view text);
  void RemoveItem(std::string_view key);

  // The value of `key` with references resolved through the manager; nullptr when absent.
  [[nodiscard]] TPdfObject* ValueByName(std::string_view key) const;
  template <typename T>
  [[nodiscard]] T* ValueAs(std::string_view key) const {
    return dynamic_cast<T*>(ValueByName(key));
  }
  [[nodiscard]] bool HasKey(std::string_view key) const { return find(key) != nullptr; }
  // The text of a /Type name, else empty.
  [[nodiscard]] std::string TypeName() const;
  [[nodiscard]] std::size_t ItemCount() const { return m_items.size(); }
  [[nodiscard]] const TPdfObjectMgr* ObjectMgr() const { return m_objectMgr; }
  void SetObjectMgr(const TPdfObjectMgr* mgr) { m_objectMgr = mgr; }

  void WriteContent(TPdfWrite& w) override;
  [[nodiscard]] bool SelfDelimited() const override { return true; }

  // The pairs alone, without "<<" and ">>" (streams append secondary pairs this way).
  void WritePairs(TPdfWrite& w) const;

private:
  struct Element {
    std::string key;
    std::unique_ptr<TPdfObject> value;
    bool isInternal = false;
  };
  const Element* find(std::string_view key) const;

  const TPdfObjectMgr* m_objectMgr;
  std::vector<Element> m_items;
};

} // namespace foliant
