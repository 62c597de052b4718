#pragma once
// The user's locale by category, named as the environment names it ("de_DE.UTF-8"). The
// process's locale is set once at start (ApplyProcessSettings); this only asks.

#include <string>

namespace foliant {

// The locale of `category` (LC_COLLATE, LC_PAPER, ...): the process's own when it is a
// locale of its own, else the one the environment names (LC_ALL, `variable`, LANG), whose
// data need not be installed. Empty for "C" and "POSIX" and when none is named.
[[nodiscard]] std::string UserLocaleName(int category, const char* variable);

} // namespace foliant
