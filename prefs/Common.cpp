/*
 * Byte-level text filters, plus a count of ticked items over the CheckListModel interface.
 */
#include "prefs/Common.h"

#include "prefs/CheckListModel.h"

namespace foliant {

// Works on bytes, so every byte of a multi-byte UTF-8 character is dropped: "a\tb" gives "ab".
std::string KeepPrintableChars(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 32 && byte <= 127) || c == '\n' || c == '\r')
      kept += c;
  }
  return kept;
}

// Skips index - 1 delimiters: "a,,b" gives "b" for index 3, and "" for 2 and for 4.
std::string GetDelimitedField(std::string_view text, char delimiter, int index) {
  if (index < 1)
    return {};
  std::size_t start = 0;
  for (int field = 1; field < index; ++field) {
    const std::size_t next = text.find(delimiter, start);
    if (next == std::string_view::npos)
      return {};
    start = next + 1;
  }
  const std::size_t end = text.find(delimiter, start);
  return KeepPrintableChars(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

int CountCheckedItems(const CheckListModel& list) {
  int count = 0;
  for (int i = 0; i < list.itemCount(); ++i)
    if (list.itemState(i) == CheckState::Checked)
      ++count;
  return count;
}

} // namespace foliant
