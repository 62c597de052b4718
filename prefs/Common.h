#pragma once
// Small text and check-list helpers shared by the window, the outputs and the settings.

#include <string>
#include <string_view>

namespace foliant {

class CheckListModel;

// Keeps the characters 32 to 127, line feed and carriage return; drops tabs, other
// control characters and everything outside ASCII.
[[nodiscard]] std::string KeepPrintableChars(std::string_view text);

// Field `index` (from 1) of `text` split at `delimiter`, through KeepPrintableChars; empty
// when there are fewer fields. An empty field between two delimiters is a field.
[[nodiscard]] std::string GetDelimitedField(std::string_view text, char delimiter, int index);

// The number of ticked (not grayed) items.
[[nodiscard]] int CountCheckedItems(const CheckListModel& list);

} // namespace foliant
