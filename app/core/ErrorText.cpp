/*
 * Turns a caught exception into the text shown to the user, rethrowing it so that its type chooses
 * the message.
 */
#include "app/core/ErrorText.h"

#include <new>
#include <stdexcept>

namespace foliant {

std::string UnhandledErrorText(const std::exception_ptr& error) {
  const std::string lead = "The operation could not be completed:\n\n";
  try {
    // A null pointer rethrows nothing and falls through to "unknown error", as does an exception
    // not derived from std::exception.
    if (error)
      std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    // Its own text ("std::bad_alloc") says nothing to a user.
    return lead + "There was not enough memory for it. Close other programs or work on a smaller folder, and try again.";
  } catch (const std::exception& e) {
    const std::string what = e.what();
    return lead + (what.empty() ? std::string("unknown error") : what);
  } catch (...) {
  }
  return lead + "unknown error";
}

} // namespace foliant
