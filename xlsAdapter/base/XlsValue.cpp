/*
 * Reads a cell value back as a number or as display text; dates and doubles share the double
 * alternative, so AsDouble returns both through its first branch.
 */
#include "xlsAdapter/base/XlsValue.h"

#include "xlsAdapter/base/XlsDateTime.h"

namespace foliant {

double TXlsValue::AsDouble() const {
  if (const auto* d = std::get_if<double>(&m_value)) {
    return *d;
  }
  if (const auto* i = std::get_if<std::int64_t>(&m_value)) {
    return static_cast<double>(*i);
  }
  return 0;
}

std::string VariantToText(const TXlsValue& value, const TXlsFormatSettings& settings) {
  switch (value.Kind()) {
    case TXlsValueKind::Empty:
    case TXlsValueKind::Null: return {};
    case TXlsValueKind::Boolean: return value.AsBoolean() ? "True" : "False";
    // Integer values come back through AsDouble and are printed as whole numbers, without any
    // separators from the settings.
    case TXlsValueKind::Integer: return std::to_string(static_cast<std::int64_t>(value.AsDouble()));
    case TXlsValueKind::Double: return FloatToText(value.AsDouble(), settings);
    case TXlsValueKind::Date: return FormatDateTimeValue(value.AsDouble(), false, "c", settings);
    case TXlsValueKind::Text: return value.AsText();
  }
  return {};
}

} // namespace foliant
