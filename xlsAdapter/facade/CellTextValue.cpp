/*
 * Turns the text typed into a cell into a typed value with a number format. It first tries a
 * number, after stripping a percent sign or currency string and thousands separators. It then
 * tries the localized true and false words, then a date or time, and otherwise keeps the text.
 * CurrencyNumberFormat builds a currency format string from the format settings, and numbers typed
 * with a currency get that format.
 */
#include "xlsAdapter/facade/CellTextValue.h"

#include "xlsAdapter/base/XlsDateTime.h"
#include "xlsAdapter/base/XlsMessages.h"
#include "xlsAdapter/base/XlsText.h"
#include "xlsAdapter/base/XlsUnicode.h"
#include "xlsAdapter/formats/BuiltInFormats.h"

namespace foliant {
namespace {

constexpr int kScientificFormat = 11;
constexpr int kPercentFormat = 9;
constexpr int kPercentDecimalsFormat = 10;
constexpr std::string_view kCurrencyNumber = "###,###";
constexpr std::string_view kSpace = "\\ ";

std::string_view TrimBlanks(std::string_view text) {
  // Any character at or below a space counts as blank, control characters included.
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') {
    text.remove_prefix(1);
  }
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') {
    text.remove_suffix(1);
  }
  return text;
}

// What the number preparation found besides the number's own text.
struct TNumberText {
  std::string Text;
  bool Exponent = false;
  bool Percent = false;
  bool Currency = false;
};

TNumberText StripPercentOrCurrency(std::string_view s, const std::string& currency) {
  TNumberText number;
  std::string lower(s);
  for (char& c : lower) {
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  // Exponent is set by any e or E after the first character, checked before a sign or currency is
  // removed; the number parse later decides whether the text is really a number.
  number.Exponent = lower.find('e', 1) != std::string::npos;
  // A leading percent always counts, a trailing one only when something precedes it. Currency is
  // checked only when there is no percent, as a prefix before a suffix.
  if (!s.empty() && s.front() == '%') {
    s.remove_prefix(1);
    number.Percent = true;
  } else if (s.size() > 1 && s.back() == '%') {
    s.remove_suffix(1);
    number.Percent = true;
  } else if (!currency.empty() && s.starts_with(currency)) {
    s.remove_prefix(currency.size());
    number.Currency = true;
  } else if (!currency.empty() && s.ends_with(currency)) {
    s.remove_suffix(currency.size());
    number.Currency = true;
  }
  // Blanks between the number and a stripped sign or currency are trimmed, so "15 %" gives "15".
  number.Text = std::string(TrimBlanks(s));
  return number;
}

// Thousands separators go only when they stand where thousands separators stand: every
// fourth character from the right end of the integer part, nowhere at or after the decimal
// separator, and not first.
std::string DropThousandsSeparators(const std::string& text, const TXlsFormatSettings& settings) {
  const std::u16string wide = Utf8ToUtf16(text);
  const std::u16string thousands = Utf8ToUtf16(settings.ThousandSeparator);
  const std::u16string decimal = Utf8ToUtf16(settings.DecimalSeparator);
  // Only a one-character separator is handled; text without it comes back unchanged.
  if (thousands.size() != 1 || wide.find(thousands) == std::u16string::npos) {
    return text;
  }
  const char16_t separator = thousands.front();
  const std::size_t decimalAt = decimal.empty() ? std::u16string::npos : wide.find(decimal);
  const std::size_t integerEnd = decimalAt == std::u16string::npos ? wide.size() : decimalAt;
  // A separator in first place, or anywhere after the decimal separator, leaves the text as it is.
  if (wide.front() == separator ||
      (decimalAt != std::u16string::npos && wide.find(separator, decimalAt) != std::u16string::npos)) {
    return text;
  }
  // Checks the characters 4, 8, 12 and so on places left of the integer end. In "1,234,567" these
  // are the commas at 5 and 1; in "-123,456" the eighth place back is the minus sign, which also
  // passes.
  for (std::size_t position = 4; position <= integerEnd; position += 4) {
    const char16_t c = wide[integerEnd - position];
    if (c != separator && c != u'-') {
      return text;
    }
  }
  std::u16string stripped;
  for (const char16_t c : wide) {
    if (c != separator) {
      stripped += c;
    }
  }
  return Utf16ToUtf8(stripped);
}

// A floating-point number written with the settings' decimal separator (and no other).
bool TryTextToFloat(std::string text, const TXlsFormatSettings& settings, double& value) {
  // With another decimal separator, a point is refused. Only the first decimal separator becomes a
  // point, so with a comma "1234,5" becomes "1234.5".
  if (settings.DecimalSeparator != ".") {
    if (text.find('.') != std::string::npos) {
      return false;
    }
    if (const std::size_t at = text.find(settings.DecimalSeparator); !settings.DecimalSeparator.empty() &&
                                                                       at != std::string::npos) {
      text.replace(at, settings.DecimalSeparator.size(), ".");
    }
  }
  return TryParseFloat(text, value);
}

std::string BuiltInText(int index, const TXlsFormatSettings& settings) {
  return BuiltInFormatText(index, settings).value_or(std::string());
}

std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) {
    text += part;
  }
  return text;
}

// Format 0 and any unlisted value put the currency first; 2 and 3 add an escaped space.
std::string PositiveCurrency(const std::string& number, const std::string& currency, int format) {
  switch (format) {
    case 1: return number + currency;
    case 2: return Joined({currency, kSpace, number});
    case 3: return Joined({number, kSpace, currency});
    default: return currency + number;
  }
}

// The negative form without parentheses, or none for the parenthesised forms.
std::optional<std::string> NegativeCurrency(const std::string& n, const std::string& c, int format) {
  switch (format) {
    case 1: return Joined({"-", c, n});
    case 2: return Joined({c, "-", n});
    case 3: return Joined({c, n, "-"});
    case 5: return Joined({"-", n, c});
    case 6: return Joined({n, "-", c});
    case 7: return Joined({n, c, "-"});
    case 8: return Joined({"-", n, kSpace, c});
    case 9: return Joined({"-", c, kSpace, n});
    case 10: return Joined({n, kSpace, c, "-"});
    case 11: return Joined({c, kSpace, n, "-"});
    case 12: return Joined({c, kSpace, "-", n});
    case 13: return Joined({n, "-", kSpace, c});
    default: return std::nullopt;
  }
}

// Serves the negative formats that NegativeCurrency leaves out; the caller adds the escaped
// parentheses.
std::string ParenthesisedCurrency(const std::string& n, const std::string& c, int format) {
  switch (format) {
    case 4: return n + c;
    case 14: return Joined({c, kSpace, n});
    case 15: return Joined({n, kSpace, c});
    default: return c + n;
  }
}

} // namespace

std::string CurrencyNumberFormat(bool withDecimals, const TXlsFormatSettings& settings) {
  std::string number(kCurrencyNumber);
  // Decimals are added only when asked for and when the settings give more than zero.
  if (withDecimals && settings.CurrencyDecimals > 0) {
    number += '.';
    number.append(static_cast<std::size_t>(settings.CurrencyDecimals), '0');
  }
  const std::string& currency = settings.CurrencyString;
  const std::string positive = PositiveCurrency(number, currency, settings.CurrencyFormat);
  // With "$", CurrencyFormat 0, 2 decimals and decimals asked for, NegCurrFormat 1 gives
  // "$###,###.00;[Red]-$###,###.00". NegCurrFormat 0 gives "$###,###.00_);[Red]\($###,###.00\)".
  if (const auto negative = NegativeCurrency(number, currency, settings.NegCurrFormat)) {
    return positive + ";[Red]" + *negative;
  }
  return positive + "_);[Red]\\(" + ParenthesisedCurrency(number, currency, settings.NegCurrFormat) + "\\)";
}

TCellTextValue ConvertCellText(std::string_view text, const std::optional<std::string>& dateFormat,
                               const std::optional<std::string>& timeFormat, const TXlsFormatSettings& settings) {
  const std::string_view s = TrimBlanks(text);
  TNumberText number = StripPercentOrCurrency(s, settings.CurrencyString);
  number.Text = DropThousandsSeparators(number.Text, settings);
  const std::size_t decimalAt =
      settings.DecimalSeparator.empty() ? std::string::npos : number.Text.find(settings.DecimalSeparator);
  // A decimal separator in first place, as in ",5", does not count as decimals when choosing the
  // percent and currency formats.
  const bool hasDecimals = decimalAt != std::string::npos && decimalAt > 0;
  double value = 0;
  if (!number.Text.empty() && TryTextToFloat(number.Text, settings, value)) {
    TCellTextValue result;
    // Exponent wins over percent, and percent over currency; a plain number gets no format.
    if (number.Exponent) {
      result.NumberFormat = BuiltInText(kScientificFormat, settings);
    } else if (number.Percent) {
      result.NumberFormat = BuiltInText(hasDecimals ? kPercentDecimalsFormat : kPercentFormat, settings);
    } else if (number.Currency) {
      result.NumberFormat = CurrencyNumberFormat(hasDecimals, settings);
    }
    // Percent text is stored divided by 100: "15%" gives 0.15 with built-in format 9.
    result.Value = TXlsValue::Double(number.Percent ? value / 100 : value);
    return result;
  }
  const std::string upper = UpperCaseText(s);
  // The input is upper-cased and compared with the localized true and false texts.
  if (upper == FormatXlsMessage(TXlsMessage::TrueText) || upper == FormatXlsMessage(TXlsMessage::FalseText)) {
    return {TXlsValue::Boolean(upper == FormatXlsMessage(TXlsMessage::TrueText)), std::nullopt};
  }
  if (const auto dateTime = TryParseDateTime(s, settings, dateFormat, timeFormat)) {
    return {TXlsValue::Date(dateTime->Value), dateTime->FormatString};
  }
  // The text kept is the untrimmed input, while all the parsing above used the trimmed text.
  return {TXlsValue::Text(std::string(text)), std::nullopt};
}

} // namespace foliant
