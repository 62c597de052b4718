#pragma once
// The user's date and time formats as the page setup's classic patterns.

#include <string>
#include <string_view>

namespace foliant {

// A Qt date-time format ("dd/MM/yyyy HH:mm", "M/d/yy h:mm AP") as the classic pattern that
// the print engine formats ("dd/mm/yyyy hh:nn", "m/d/yy h:nn am/pm"): months M as m,
// minutes m as n, hours H as h, AP / ap / A / a as am/pm, time zones dropped, quoted text
// and any other letters kept as quoted literals.
[[nodiscard]] std::string ClassicDateTimePattern(std::string_view qtPattern);

} // namespace foliant
