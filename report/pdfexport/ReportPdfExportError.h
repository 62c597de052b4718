#pragma once
// Raised when a report could not be written as PDF. The message says where (building the
// document, which page, finishing the file) and carries the cause's own message.

#include <stdexcept>

namespace foliant {

class ReportPdfExportError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

} // namespace foliant
