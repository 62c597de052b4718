#pragma once
// Save-dialog filters written "Name|pattern|Name|pattern..." as Qt's name filters.

#include <QStringList>

#include <string_view>

namespace foliant {

// "Text File|*.txt|All Files|*" gives "Text File (*.txt)" and "All Files (*)"; a name that
// already shows its pattern in parentheses is kept as it is.
[[nodiscard]] QStringList QtNameFilters(std::string_view filter);

} // namespace foliant
