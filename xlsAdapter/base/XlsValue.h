#pragma once
// A cell value as the workbook engine passes it around: empty, null, boolean, a whole
// number, a double, a date (a serial) or a UTF-8 text.

#include "xlsAdapter/base/XlsFormatSettings.h"

#include <cstdint>
#include <string>
#include <variant>

namespace foliant {

enum class TXlsValueKind : std::uint8_t { Empty, Null, Boolean, Integer, Double, Date, Text };

class TXlsValue {
public:
  TXlsValue() = default;
  static TXlsValue Null() { return TXlsValue(TXlsValueKind::Null, std::monostate{}); }
  static TXlsValue Boolean(bool value) { return TXlsValue(TXlsValueKind::Boolean, value); }
  static TXlsValue Integer(std::int64_t value) { return TXlsValue(TXlsValueKind::Integer, value); }
  static TXlsValue Double(double value) { return TXlsValue(TXlsValueKind::Double, value); }
  static TXlsValue Date(double serial) { return TXlsValue(TXlsValueKind::Date, serial); }
  static TXlsValue Text(std::string utf8) { return TXlsValue(TXlsValueKind::Text, std::move(utf8)); }

  [[nodiscard]] TXlsValueKind Kind() const { return m_kind; }
  [[nodiscard]] bool IsEmpty() const { return m_kind == TXlsValueKind::Empty; }
  [[nodiscard]] bool IsNumeric() const {
    return m_kind == TXlsValueKind::Integer || m_kind == TXlsValueKind::Double || m_kind == TXlsValueKind::Date;
  }
  [[nodiscard]] bool AsBoolean() const { return std::get<bool>(m_value); }
  // Integer, double and date values as a double (others give 0).
  [[nodiscard]] double AsDouble() const;
  [[nodiscard]] const std::string& AsText() const { return std::get<std::string>(m_value); }

  friend bool operator==(const TXlsValue& a, const TXlsValue& b) = default;

private:
  using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string>;
  TXlsValue(TXlsValueKind kind, Storage value) : m_kind(kind), m_value(std::move(value)) {}

  TXlsValueKind m_kind = TXlsValueKind::Empty;
  Storage m_value;
};

// The value as text: empty and null give "", booleans "True"/"False", numbers their
// shortest text, dates the short date (and the long time when the time is not midnight).
[[nodiscard]] std::string VariantToText(const TXlsValue& value, const TXlsFormatSettings& settings = GetFormatSettings());

} // namespace foliant
