/*
 * Copies the main window's stored controls to and from one section of the settings file.
 * Properties follow kStoredProperties with the kind each entry names, and each check list gets its
 * own subsection holding a Count key and one ItemN key per item; readValue and writeValue convert
 * between StoredValue and the storage's typed calls.
 */
#include "prefs/TFormStorage.h"

#include "prefs/TAppXMLFileStorage.h"

#include <algorithm>

namespace foliant {
namespace {

void writeValue(TAppXMLFileStorage& storage, std::string_view section, std::string_view key, const StoredValue& value) {
  if (const auto* text = std::get_if<std::string>(&value))
    storage.writeString(section, key, *text);
  else if (const auto* number = std::get_if<std::int64_t>(&value))
    storage.writeInteger(section, key, *number);
  else
    storage.writeBool(section, key, std::get<bool>(value));
}

std::optional<StoredValue> readValue(const TAppXMLFileStorage& storage, std::string_view section,
                                     const StoredProperty& property) {
  // Checked first so the Text case can dereference readString, which cannot then be empty.
  if (!storage.keyExists(section, property.name))
    return std::nullopt;
  switch (property.kind) {
  case StoredKind::Text:
    return StoredValue(*storage.readString(section, property.name));
  case StoredKind::Integer: {
    // A sentinel that no real index or position takes tells "unreadable" from a value.
    constexpr std::int64_t kUnreadable = INT64_MIN;
    // A stored value that parses to INT64_MIN is taken as absent as well.
    const std::int64_t number = storage.readInteger(section, property.name, kUnreadable);
    return number == kUnreadable ? std::nullopt : std::optional<StoredValue>(number);
  }
  case StoredKind::Boolean: {
    const std::optional<bool> flag = storage.readBool(section, property.name);
    return flag ? std::optional<StoredValue>(*flag) : std::nullopt;
  }
  }
  return std::nullopt;
}

} // namespace

TFormStorage::TFormStorage(TAppXMLFileStorage& storage, std::string section)
    : m_storage(storage), m_section(std::move(section)) {}

std::string TFormStorage::checkListSection(std::string_view list) const { return m_section + "\\" + std::string(list); }

void TFormStorage::saveControls(const StoredFormState& form) const {
  for (const StoredProperty& property : kStoredProperties)
    if (const std::optional<StoredValue> value = form.readProperty(property.name))
      writeValue(m_storage, m_section, property.name, *value);
  for (const std::string_view name : kStoredCheckLists) {
    const CheckListModel* list = form.checkList(name);
    if (list == nullptr)
      continue;
    const std::string section = checkListSection(name);
    // Erased before writing, so ItemN keys left by a longer list in an earlier save do not remain.
    m_storage.eraseSection(section);
    m_storage.writeInteger(section, "Count", list->itemCount());
    for (int i = 0; i < list->itemCount(); ++i)
      m_storage.writeInteger(section, "Item" + std::to_string(i), static_cast<int>(list->itemState(i)));
  }
}

void TFormStorage::restoreControls(StoredFormState& form) const {
  for (const StoredProperty& property : kStoredProperties)
    if (const std::optional<StoredValue> value = readValue(m_storage, m_section, property))
      form.writeProperty(property.name, *value);
  for (const std::string_view name : kStoredCheckLists) {
    CheckListModel* list = form.checkList(name);
    if (list == nullptr)
      continue;
    const std::string section = checkListSection(name);
    const std::int64_t stored = m_storage.readInteger(section, "Count", 0);
    // Clamped to the list as it is now: a stored Count of 12 on a 10-item list restores 10, and a
    // negative or unreadable Count restores none.
    const int count = static_cast<int>(std::clamp<std::int64_t>(stored, 0, list->itemCount()));
    for (int i = 0; i < count; ++i) {
      const std::int64_t state = m_storage.readInteger(section, "Item" + std::to_string(i), -1);
      // Only states 0 to 2 are applied; a missing or other value leaves the item as the form has
      // it.
      if (state >= 0 && state <= 2)
        list->setItemState(i, static_cast<CheckState>(state));
    }
  }
}

void TFormStorage::writeFavourite(int count, std::string_view caption) const {
  // FavCount takes the number just written, so after writes with counts 1, 2 and 3 it holds 3 and
  // Fav1 to Fav3 exist.
  m_storage.writeInteger(m_section, "FavCount", count);
  m_storage.writeString(m_section, "Fav" + std::to_string(count), caption);
}

void TFormStorage::eraseSection() const { m_storage.eraseSection(m_section); }

} // namespace foliant
