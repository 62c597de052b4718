/*
 * Builds property values only through factories that keep one rule: a value is either empty or has
 * a kind, and each integral kind also carries its integer as its order number. Empty text and a
 * non-finite order number both give the empty value.
 */
#include "platform/props/TPropertyValue.h"

#include <cmath>

namespace foliant {

TPropertyValue TPropertyValue::text(std::string text) {
  TPropertyValue v;
  if (text.empty()) return v;
  v.m_kind = Kind::Text;
  v.m_text = std::move(text);
  return v;
}

TPropertyValue TPropertyValue::text(std::string text, double orderBy) {
  // The order number is checked before the text, so a NaN order empties even a non-empty text.
  if (!std::isfinite(orderBy)) return {};
  TPropertyValue v = TPropertyValue::text(std::move(text));
  if (v.empty()) return v;
  v.m_hasOrder = true;
  v.m_order = orderBy;
  return v;
}

TPropertyValue TPropertyValue::integral(Kind kind, std::int64_t value) {
  TPropertyValue v;
  v.m_kind = kind;
  v.m_integer = value;
  v.m_hasOrder = true;
  v.m_order = static_cast<double>(value);
  return v;
}

TPropertyValue TPropertyValue::number(std::int64_t value) { return integral(Kind::Number, value); }

// count(-1) gives an empty value; count(0) gives Number 0.
TPropertyValue TPropertyValue::count(std::int64_t value) { return value < 0 ? TPropertyValue() : number(value); }

TPropertyValue TPropertyValue::time(std::int64_t ns) { return integral(Kind::Time, ns); }

TPropertyValue TPropertyValue::wallClock(std::int64_t ns) { return integral(Kind::WallClock, ns); }

std::string TPropertyValue::displayText() const {
  switch (m_kind) {
    case Kind::Text: return m_text;
    case Kind::Number: return std::to_string(m_integer);
    case Kind::Empty:
    case Kind::Time:
    case Kind::WallClock: break;
  }
  return {};
}

TPropertyValue trimmedText(std::string text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; };
  std::size_t end = text.size();
  while (end > 0 && blank(text[end - 1])) --end;
  std::size_t begin = 0;
  while (begin < end && blank(text[begin])) ++begin;
  return TPropertyValue::text(text.substr(begin, end - begin));
}

} // namespace foliant
