/*
 * Builds the engine's exceptions: a plain-message form with no id, and a table form that formats
 * its text through FormatXlsMessage and keeps the id; RaiseXls and RaiseInvalidRecord throw the
 * table form.
 */
#include "xlsAdapter/base/EExcelException.h"

namespace foliant {

EExcelException::EExcelException(const std::string& message) : std::runtime_error(message) {}

EExcelException::EExcelException(TXlsMessage id, std::initializer_list<TXlsMessageArg> args)
    : std::runtime_error(FormatXlsMessage(id, args)), m_id(id) {}

void RaiseXls(TXlsMessage id, std::initializer_list<TXlsMessageArg> args) {
  throw EExcelException(id, args);
}

void RaiseInvalidRecord(unsigned recordId) {
  RaiseXls(TXlsMessage::RecordIsInvalid, {static_cast<std::int64_t>(recordId)});
}

} // namespace foliant
