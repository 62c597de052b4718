#pragma once
// The XLS engine's exception: every error the engine raises is one of these (or derived).

#include "xlsAdapter/base/XlsMessages.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace foliant {

class EExcelException : public std::runtime_error {
public:
  explicit EExcelException(const std::string& message);
  // A message of the table with its placeholders filled; MessageId() tells which one.
  EExcelException(TXlsMessage id, std::initializer_list<TXlsMessageArg> args = {});

  [[nodiscard]] std::optional<TXlsMessage> MessageId() const { return m_id; }

private:
  std::optional<TXlsMessage> m_id;
};

[[noreturn]] void RaiseXls(TXlsMessage id, std::initializer_list<TXlsMessageArg> args = {});

// "Record with ID 0x%x is invalid": a record whose bytes do not fit its layout.
[[noreturn]] void RaiseInvalidRecord(unsigned recordId);

} // namespace foliant
