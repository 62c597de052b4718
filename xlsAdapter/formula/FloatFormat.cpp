/*
 * Renders a number through a float pattern in two passes. ParsePattern turns the pattern text into
 * a list of pieces plus counts of integer and fraction places. FloatWriter then divides by the
 * comma scaling, scales for any exponent, rounds with Fixed and splits the digits. Last, it walks
 * the pieces in order, writing digits, separators and literals. Fixed does all rounding on a
 * 15-digit decimal string, so the output does not depend on the process locale.
 */
#include "xlsAdapter/formula/FloatFormat.h"

#include "xlsAdapter/base/XlsDateTime.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace foliant {
namespace {

enum class PieceKind { Literal, IntPlace, FracPlace, DecimalPoint, Exponent };

struct Piece {
  PieceKind Kind = PieceKind::Literal;
  std::string Text;        // literal text, or "E" / "e" of an exponent
  bool ExponentPlus = false;
  int ExponentDigits = 0;
};

// IntMin and FracMin count the places that always show a digit; the other "#" places show one only
// when the number has it.
struct Pattern {
  std::vector<Piece> Pieces;
  int IntPlaces = 0;
  int IntMin = 0;   // places from the first "0" of the integer part on
  int FracPlaces = 0;
  int FracMin = 0;  // places up to the last "0" after the point
  bool Grouping = false;
  bool HasPoint = false;
  bool Scientific = false;
  double Divisor = 1;  // each "," behind the last digit place divides by 1000
};

void AddLiteral(Pattern& pattern, std::string_view text) {
  if (!pattern.Pieces.empty() && pattern.Pieces.back().Kind == PieceKind::Literal) {
    pattern.Pieces.back().Text += text;
  } else {
    pattern.Pieces.push_back({PieceKind::Literal, std::string(text)});
  }
}

// The exponent at I ("E+00", "e-0"): the count of its zeros, or 0 when none follow.
int ExponentDigitsAt(std::string_view text, std::size_t i) {
  if (i + 1 >= text.size() || (text[i + 1] != '+' && text[i + 1] != '-')) {
    return 0;
  }
  // Counts the zeros after the sign. "E+" with no zero gives 0, and the caller then keeps the E as
  // literal text.
  std::size_t j = i + 2;
  while (j < text.size() && text[j] == '0') {
    ++j;
  }
  return static_cast<int>(j - i - 2);
}

bool IsDigitPlace(char c) { return c == '0' || c == '#'; }

Pattern ParsePattern(std::string_view text) {
  Pattern p;
  bool zeroSeen = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A quote opens a literal that runs to the same quote character, or to the end when unclosed.
    // i lands on the closing quote, so the loop steps past it.
    if (c == '"' || c == '\'') {
      const std::size_t end = text.find(c, i + 1);
      const std::size_t stop = end == std::string_view::npos ? text.size() : end;
      AddLiteral(p, text.substr(i + 1, stop - i - 1));
      i = stop;
    } else if (IsDigitPlace(c) && !p.Scientific) {
      if (!p.HasPoint) {
        zeroSeen = zeroSeen || c == '0';
        ++p.IntPlaces;
        // IntMin counts the first "0" place and every place after it: "##00" has 4 places and
        // IntMin 2.
        p.IntMin += zeroSeen ? 1 : 0;
        p.Pieces.push_back(Piece{PieceKind::IntPlace, {}});
      } else {
        ++p.FracPlaces;
        // FracMin is the position of the last "0", so ".0#0#" gives 3 and only the fourth digit
        // may drop when zero.
        p.FracMin = c == '0' ? p.FracPlaces : p.FracMin;
        p.Pieces.push_back(Piece{PieceKind::FracPlace, {}});
      }
    } else if (c == '.' && !p.HasPoint && !p.Scientific) {
      p.HasPoint = true;
      p.Pieces.push_back(Piece{PieceKind::DecimalPoint, {}});
    } else if (c == ',' && !p.Scientific) {
      // Between digit places: thousands grouping; right behind the last one: scaling.
      std::size_t end = i;
      while (end < text.size() && text[end] == ',') {
        ++end;
      }
      const bool afterPlace = !p.Pieces.empty() && (p.Pieces.back().Kind == PieceKind::IntPlace ||
                                                    p.Pieces.back().Kind == PieceKind::FracPlace);
      // A comma run followed by a digit place before the point turns grouping on and adds no
      // piece. "0,," after the last place divides by 1000 twice, so 1234567 shows as 1. Any other
      // comma stays text.
      if (end < text.size() && IsDigitPlace(text[end]) && !p.HasPoint) {
        p.Grouping = true;
      } else if (afterPlace) {
        for (std::size_t k = i; k < end; ++k) {
          p.Divisor *= 1000;
        }
      } else {
        AddLiteral(p, text.substr(i, end - i));
      }
      // i lands on the last comma of the run, so the loop increment moves past it.
      i = end - 1;
    } else if ((c == 'E' || c == 'e') && !p.Scientific && ExponentDigitsAt(text, i) > 0) {
      const int digits = ExponentDigitsAt(text, i);
      p.Pieces.push_back({PieceKind::Exponent, std::string(1, c), text[i + 1] == '+', digits});
      p.Scientific = true;
      // Skips the sign and the zeros; the loop increment consumes the E itself.
      i += 1 + static_cast<std::size_t>(digits);
    } else {
      AddLiteral(p, text.substr(i, 1));
    }
  }
  return p;
}

// A positive value with Decimals fraction digits and "." as the point, whatever the process
// locale says. Spreadsheets show numbers from their 15 significant digits, rounded half
// away from zero (0.625 shows as 0.63).
std::string Fixed(double value, int decimals) {
  if (value == 0) {
    return decimals > 0 ? "0." + std::string(static_cast<std::size_t>(decimals), '0') : "0";
  }
  char buffer[40];
  // "%.14e" gives 15 significant digits, one before the point and 14 after.
  std::snprintf(buffer, sizeof buffer, "%.14e", value);  // d.dddddddddddddde±x, any decimal point
  std::string digits(1, buffer[0]);
  for (const char* c = buffer + 2; std::isdigit(static_cast<unsigned char>(*c)); ++c) {
    digits += *c;
  }
  // The decimal exponent plus one: 0.625 ("6.25...e-01") has 0 integer digits, 123.4 has 3.
  int integerDigits = std::atoi(std::strchr(buffer, 'e') + 1) + 1;
  const int keep = integerDigits + decimals;
  // Below zero the value is under half a unit of the last kept place, so it rounds to all zeros:
  // 0.05 with no decimals gives keep -1.
  if (keep < 0) {
    digits.clear();
  } else if (static_cast<std::size_t>(keep) < digits.size()) {
    // Half away from zero on the first dropped digit: 0.625 keeps "62", sees '5' and becomes "63".
    const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    if (up) {
      std::size_t d = digits.size();
      // A carry zeroes trailing nines; past the first digit a 1 is prepended and the integer part
      // grows. So 9.996 to two decimals becomes "1000" with 2 integer digits, i.e. 10.00.
      while (d > 0 && digits[d - 1] == '9') {
        digits[--d] = '0';
      }
      if (d == 0) {
        digits.insert(digits.begin(), '1');
        ++integerDigits;
      } else {
        ++digits[d - 1];
      }
    }
  } else {
    digits.append(static_cast<std::size_t>(keep) - digits.size(), '0');
  }
  std::string integer = "0";
  std::string fraction;
  if (integerDigits > 0) {
    integer = digits.substr(0, static_cast<std::size_t>(integerDigits));
    fraction = digits.substr(static_cast<std::size_t>(integerDigits));
  } else {
    // A value below 1 gets -integerDigits zeros in front: 0.0625 to three decimals is "0" + "63",
    // shown as 0.063.
    fraction = std::string(static_cast<std::size_t>(-integerDigits), '0') + digits;
  }
  // When keep was below zero, the leading zeros alone can outnumber Decimals.
  fraction.resize(static_cast<std::size_t>(decimals), '0');
  return decimals > 0 ? integer + "." + fraction : integer;
}

// Rounds the quotient toward minus infinity, so FloorDiv(-4, 3) is -2 and negative exponents stay
// multiples of the group.
int FloorDiv(int value, int divisor) { return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor); }

// Scales a positive value for an exponent and returns the exponent: LeadDigits integer
// digits, or, when the integer places begin with "#" (as in "##0.0E+0"), an exponent that
// is a multiple of the number of integer places.
int ScaleForExponent(double& value, const Pattern& p) {
  if (value == 0) {
    return 0;
  }
  const int leadDigits = std::max(1, p.IntMin);
  const int group = p.IntPlaces > leadDigits ? p.IntPlaces : 1;
  const int magnitude = static_cast<int>(std::floor(std::log10(value)));
  // "##0.0E+0" has group 3: 12345 has magnitude 4, gets exponent 3 and mantissa 12.345. "00.0E+0"
  // has group 1 and leadDigits 2, and gives the same exponent.
  int exponent = group > 1 ? FloorDiv(magnitude, group) * group : magnitude - (leadDigits - 1);
  double mantissa = value / std::pow(10.0, exponent);
  if (!std::isfinite(mantissa)) {
    return 0;  // beyond the double range: written unscaled
  }
  // Rounding may carry into one more digit (9.996 with two decimals).
  const std::string rounded = Fixed(mantissa, p.FracPlaces);
  const std::size_t roundedDigits = std::min(rounded.find('.'), rounded.size());
  // 9.996 under "0.00E+0" rounds to "10.00", two digits for one place. The exponent becomes 1 and
  // the mantissa 0.9996, which Write later rounds to 1.00.
  if (roundedDigits > static_cast<std::size_t>(group > 1 ? group : leadDigits)) {
    exponent += group;
    mantissa = value / std::pow(10.0, exponent);
  }
  value = mantissa;
  return exponent;
}

// m_intIndex and m_fracIndex only grow as WritePiece walks the pieces, so one writer renders one
// value.
class FloatWriter {
public:
  FloatWriter(const Pattern& pattern, const TXlsFormatSettings& settings) : m_p(pattern), m_settings(settings) {}

  TFloatPatternText Write(double value) {
    double magnitude = std::fabs(value) / m_p.Divisor;
    const int exponent = m_p.Scientific ? ScaleForExponent(magnitude, m_p) : 0;
    SplitDigits(Fixed(magnitude, m_p.FracPlaces));
    // Checked on the trimmed digits, where empty strings count as zeros. So -0.001 in "0.00" gives
    // "0.00" with no minus and Zero set.
    const bool allZero = std::all_of(m_int.begin(), m_int.end(), [](char c) { return c == '0'; }) &&
                         std::all_of(m_frac.begin(), m_frac.end(), [](char c) { return c == '0'; });
    if (value < 0 && !allZero) {
      m_out += '-';
    }
    for (const Piece& piece : m_p.Pieces) {
      WritePiece(piece, exponent);
    }
    return {std::move(m_out), allZero};
  }

private:
  void SplitDigits(const std::string& fixed) {
    const std::size_t point = fixed.find('.');
    m_int = fixed.substr(0, point);
    m_frac = point == std::string::npos ? std::string() : fixed.substr(point + 1);
    // Trailing zeros drop only from "#" places: 2.50 in "0.0#" keeps "5".
    while (static_cast<int>(m_frac.size()) > m_p.FracMin && m_frac.back() == '0') {
      m_frac.pop_back();
    }
    // A lone zero is cleared so leading "#" places print nothing; the padding then restores a zero
    // per "0" place. So 0.5 shows as ".50" in "#.00".
    if (m_int == "0") {
      m_int.clear();
    }
    if (static_cast<int>(m_int.size()) < m_p.IntMin) {
      m_int.insert(0, static_cast<std::size_t>(m_p.IntMin) - m_int.size(), '0');
    }
  }

  void WriteIntDigit(std::size_t d) {
    m_out += m_int[d];
    const std::size_t remaining = m_int.size() - 1 - d;
    // A separator follows each digit whose count of remaining digits is a nonzero multiple of 3:
    // 1234567 gives 1,234,567.
    if (m_p.Grouping && remaining > 0 && remaining % 3 == 0) {
      m_out += m_settings.ThousandSeparator;
    }
  }

  void WriteAllIntDigits() {
    for (std::size_t d = 0; d < m_int.size(); ++d) {
      WriteIntDigit(d);
    }
  }

  void WritePiece(const Piece& piece, int exponent) {
    const auto length = static_cast<std::ptrdiff_t>(m_int.size());
    switch (piece.Kind) {
      case PieceKind::Literal:
        m_out += piece.Text;
        break;
      case PieceKind::IntPlace: {
        const std::ptrdiff_t place = m_intIndex++;
        // Digits fill places from the right. With "#,##0" and 1234567, extra is 3, so the first
        // place also writes the three leading digits. With 5, the first three places map to
        // negative indexes and print nothing.
        const std::ptrdiff_t extra = length - m_p.IntPlaces;
        if (place == 0) {
          for (std::ptrdiff_t d = 0; d < extra; ++d) {
            WriteIntDigit(static_cast<std::size_t>(d));
          }
        }
        if (const std::ptrdiff_t d = extra + place; d >= 0) {
          WriteIntDigit(static_cast<std::size_t>(d));
        }
        break;
      }
      case PieceKind::DecimalPoint:
        // A pattern with no integer places, as ".00", writes its integer digits at the point.
        if (m_p.IntPlaces == 0) {
          WriteAllIntDigits();
        }
        // "0.##" shows 3 as "3", with no point.
        if (!m_frac.empty()) {
          m_out += m_settings.DecimalSeparator;
        }
        break;
      case PieceKind::FracPlace:
        // A place whose digit was trimmed writes nothing but still advances the index.
        if (m_fracIndex < m_frac.size()) {
          m_out += m_frac[m_fracIndex];
        }
        ++m_fracIndex;
        break;
      case PieceKind::Exponent: {
        m_out += piece.Text;
        // A minus is written for any negative exponent, a plus only for "E+". Digits are
        // zero-padded to the pattern's count, so 3 under "E+00" reads "E+03".
        if (exponent < 0) {
          m_out += '-';
        } else if (piece.ExponentPlus) {
          m_out += '+';
        }
        std::string digits = std::to_string(std::abs(exponent));
        if (static_cast<int>(digits.size()) < piece.ExponentDigits) {
          digits.insert(0, static_cast<std::size_t>(piece.ExponentDigits) - digits.size(), '0');
        }
        m_out += digits;
        break;
      }
    }
  }

  const Pattern& m_p;
  const TXlsFormatSettings& m_settings;
  std::string m_int;
  std::string m_frac;
  std::string m_out;
  std::ptrdiff_t m_intIndex = 0;
  std::size_t m_fracIndex = 0;
};

} // namespace

TFloatPatternText RenderFloatPattern(double value, std::string_view pattern, const TXlsFormatSettings& settings) {
  // Infinities and NaN skip the pattern, with Zero false.
  if (!std::isfinite(value)) {
    return {FloatToText(value, settings), false};
  }
  const Pattern parsed = ParsePattern(pattern);
  return FloatWriter(parsed, settings).Write(value);
}

std::string FormatFloatPattern(double value, std::string_view pattern, const TXlsFormatSettings& settings) {
  return RenderFloatPattern(value, pattern, settings).Text;
}

} // namespace foliant
