#pragma once
// Exceptions of the PDF writer. Messages name the routine or the value at fault; the
// export that drives the writer catches them and reports the failure.

#include <stdexcept>
#include <string>

namespace foliant {

class EPdfError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A bad argument (unknown name, value out of range, malformed picture).
class EPdfInvalidValue : public EPdfError {
public:
  using EPdfError::EPdfError;
};

// A call made in the wrong state (saving not started, no current page, ...).
class EPdfInvalidOperation : public EPdfError {
public:
  using EPdfError::EPdfError;
};

// zlib or libjpeg failed; the message carries the library's code and text.
class EPdfCompressionError : public EPdfError {
public:
  using EPdfError::EPdfError;
};

} // namespace foliant
