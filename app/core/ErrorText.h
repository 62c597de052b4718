#pragma once
// The message shown for a failure that reached the top of an action.

#include <exception>
#include <string>

namespace foliant {

// "The operation could not be completed:\n\n" + the exception's own text (its file, record
// or reason); a fixed text for exceptions that carry none, and for a failed allocation.
[[nodiscard]] std::string UnhandledErrorText(const std::exception_ptr& error);

} // namespace foliant
