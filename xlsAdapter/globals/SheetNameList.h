#pragma once
// The names of a workbook's sheets, kept unique and valid. Names are compared ignoring case
// (as readers of the format do), a name is never empty, and a name made unique by a number
// stays within 31 characters.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace foliant {

inline constexpr std::size_t kMaxSheetNameLength = 31;

class TSheetNameList {
public:
  // The first 31 characters (never half a surrogate pair), with "/", "\", "?", "[", "]" and
  // "*" replaced by "_" and ":" by ".". An empty name raises "Invalid sheet: %s".
  [[nodiscard]] static std::u16string MakeValidSheetName(std::u16string_view name);

  // Adds a name as it is (a name read from a file); one in use raises "Sheet name already
  // exists: %s".
  void Add(std::u16string_view name);
  // The name itself when free, else the name followed by the next free number, the name
  // shortened so that the whole stays within 31 characters. The result is added.
  [[nodiscard]] std::u16string MakeUniqueName(std::u16string_view name);
  // Nothing when equal; a change of case only is allowed; another sheet's name raises "Sheet
  // name already exists: %s".
  void Rename(std::u16string_view oldName, std::u16string_view newName);
  // A name not in the list raises "Invalid sheet: %s".
  void Delete(std::u16string_view name);
  [[nodiscard]] bool Contains(std::u16string_view name) const;
  [[nodiscard]] std::size_t Count() const { return m_names.size(); }
  void Clear();

private:
  struct Entry {
    std::u16string upperBase;
    std::uint32_t counter = 0;
  };
  void Insert(std::u16string_view name, std::u16string upperBase, std::uint32_t counter);

  std::unordered_map<std::u16string, Entry> m_names;                 // by upper-cased full name
  std::unordered_map<std::u16string, std::uint32_t> m_lastCounter;   // by upper-cased base name
};

} // namespace foliant
