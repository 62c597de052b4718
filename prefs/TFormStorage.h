#pragma once
// The main window's share of the settings file: its stored control properties, its
// column check lists and the favourites keys, all in one section named after the window.

#include "prefs/StoredFormState.h"

#include <string>
#include <string_view>

namespace foliant {

class TAppXMLFileStorage;

class TFormStorage {
public:
  TFormStorage(TAppXMLFileStorage& storage, std::string section = "Form1");

  [[nodiscard]] TAppXMLFileStorage& storage() const { return m_storage; }
  [[nodiscard]] const std::string& section() const { return m_section; }

  // Writes the 23 properties and, under each check list's own subsection, "Count" and
  // "Item0".. with the check states (0, 1, 2).
  void saveControls(const StoredFormState& form) const;
  // Puts back what the file holds; a missing or unreadable value leaves its control as it
  // is. Check states are applied by index up to the smaller of the stored and the actual
  // item count.
  void restoreControls(StoredFormState& form) const;

  // "FavCount" := count and "Fav" + count := caption.
  void writeFavourite(int count, std::string_view caption) const;
  // Removes the whole section; the next close writes the keys again.
  void eraseSection() const;

private:
  [[nodiscard]] std::string checkListSection(std::string_view list) const;

  TAppXMLFileStorage& m_storage;
  std::string m_section;
};

} // namespace foliant
