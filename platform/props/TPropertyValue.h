#pragma once
// One property value as a column shows it: a text, or a number or a point in time that the
// view formats. Empty means the file holds no value; nothing is ever made up for it.

#include <cstdint>
#include <string>
#include <utility>

namespace foliant {

class TPropertyValue {
public:
  enum class Kind : std::uint8_t { Empty, Text, Number, Time, WallClock };

  TPropertyValue() = default;
  // A text with an optional number to order it by ("128kbps" orders as 128000). A number
  // that is not finite (NaN, an infinity, a rational 0/0) is no value: the text made from it
  // ("ISO-nan") means nothing and the value is empty.
  static TPropertyValue text(std::string text);
  static TPropertyValue text(std::string text, double orderBy);
  static TPropertyValue number(std::int64_t value);
  // A count (pages, words, an ISO speed): empty when negative, which no count can be.
  static TPropertyValue count(std::int64_t value);
  // Nanoseconds since 1970-01-01 UTC; the view shows it as a local date and time.
  static TPropertyValue time(std::int64_t ns);
  // A date and time written without a zone (a camera's clock): nanoseconds reckoned as if it
  // were UTC; the view shows it as written, in any zone.
  static TPropertyValue wallClock(std::int64_t ns);

  [[nodiscard]] Kind kind() const { return m_kind; }
  [[nodiscard]] bool empty() const { return m_kind == Kind::Empty; }
  // The text of a Text value, the decimal digits of a Number; empty for times (formatted by the view).
  [[nodiscard]] std::string displayText() const;
  [[nodiscard]] std::int64_t integer() const { return m_integer; }
  [[nodiscard]] bool hasOrderNumber() const { return m_hasOrder; }
  [[nodiscard]] double orderNumber() const { return m_order; }

  friend bool operator==(const TPropertyValue&, const TPropertyValue&) = default;

private:
  static TPropertyValue integral(Kind kind, std::int64_t value);

  std::string m_text;
  std::int64_t m_integer = 0;
  double m_order = 0;
  Kind m_kind = Kind::Empty;
  bool m_hasOrder = false;
};

// A text with surrounding blanks and NULs removed; empty texts stay empty values.
[[nodiscard]] TPropertyValue trimmedText(std::string text);

} // namespace foliant
