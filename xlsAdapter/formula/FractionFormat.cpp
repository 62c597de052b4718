#include "xlsAdapter/formula/FractionFormat.h"

#include "xlsAdapter/formula/FloatFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace foliant {
namespace {

// Beyond this a double has no fraction to show, and numerators stay within 64 bits.
constexpr double kLargestFractionValue = 1e12;
constexpr std::size_t kMostDenominatorDigits = 5;

bool IsPlace(char c) { return c == '?' || c == '#' || c == '0'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct TFraction {
  std::int64_t Numerator = 0;
  std::int64_t Denominator = 1;
};

// The fraction closest to X with a denominator up to MaxDenominator (the smaller
// denominator on a tie): the last continued-fraction convergent in range or the best
// semiconvergent after it.
TFraction ClosestFraction(double x, std::int64_t maxDenominator) {
  std::int64_t p0 = 0, q0 = 1, p1 = 1, q1 = 0;
  double rest = x;
  for (int step = 0; step < 64; ++step) {
    const double whole = std::floor(rest);
    const auto a = static_cast<std::int64_t>(whole);
    const std::int64_t q2 = a * q1 + q0;
    if (q2 > maxDenominator) {
      const std::int64_t t = (maxDenominator - q0) / q1;
      const TFraction semi{t * p1 + p0, t * q1 + q0};
      const TFraction last{p1, q1};
      const auto error = [x](const TFraction& f) {
        return std::fabs(x - static_cast<double>(f.Numerator) / static_cast<double>(f.Denominator));
      };
      return t > 0 && error(semi) < error(last) ? semi : last;
    }
    const std::int64_t p2 = a * p1 + p0;
    p0 = p1, q0 = q1, p1 = p2, q1 = q2;
    const double fraction = rest - whole;
    if (fraction < 1e-9) {
      break;
    }
    rest = 1 / fraction;
  }
  return {p1, q1};
}

// N in the places of Places, right-aligned: missing digits become blanks under "?", zeros
// under "0" and nothing under "#".
std::string RightAligned(std::int64_t n, std::string_view places) {
  const std::string digits = std::to_string(n);
  std::string out;
  for (std::size_t k = digits.size(); k < places.size(); ++k) {
    const char place = places[places.size() - 1 - k];
    out.insert(out.begin(), place == '?' ? ' ' : place == '0' ? '0' : '\0');
  }
  out.erase(std::remove(out.begin(), out.end(), '\0'), out.end());
  return out + digits;
}

// The denominator left-aligned: missing digits after it become blanks under "?".
std::string LeftAligned(std::int64_t n, std::string_view places) {
  std::string out = std::to_string(n);
  for (std::size_t k = out.size(); k < places.size(); ++k) {
    if (places[k] == '?') {
      out += ' ';
    }
  }
  return out;
}

std::string Blanks(std::size_t count) { return std::string(count, ' '); }

} // namespace

std::optional<TFractionLayout> FindFractionLayout(std::string_view section,
                                                  const std::vector<std::size_t>& codePositions) {
  const auto slashAt = std::find_if(codePositions.begin(), codePositions.end(),
                                    [&](std::size_t pos) { return section[pos] == '/'; });
  if (slashAt == codePositions.end()) {
    return std::nullopt;
  }
  TFractionLayout layout;
  layout.Slash = *slashAt;
  // Numerator: the digit places right before the slash.
  std::size_t begin = layout.Slash;
  while (begin > 0 && IsPlace(section[begin - 1])) {
    --begin;
  }
  if (begin == layout.Slash) {
    return std::nullopt;
  }
  layout.NumeratorBegin = begin;
  layout.NumeratorEnd = layout.Slash;
  // Denominator: digit places, or a written number, right after it.
  std::size_t end = layout.Slash + 1;
  if (end < section.size() && section[end] >= '1' && section[end] <= '9') {
    while (end < section.size() && IsDigit(section[end])) {
      ++end;
    }
  } else {
    while (end < section.size() && IsPlace(section[end])) {
      ++end;
    }
  }
  if (end == layout.Slash + 1) {
    return std::nullopt;
  }
  layout.DenominatorBegin = layout.Slash + 1;
  layout.DenominatorEnd = end;
  // Integer part: the last run of digit places (with "," for grouping) before the
  // numerator, with something else between them.
  std::size_t integerEnd = 0;
  for (const std::size_t pos : codePositions) {
    if (pos + 1 < layout.NumeratorBegin && IsPlace(section[pos]) && !IsPlace(section[pos + 1]) &&
        section[pos + 1] != ',') {
      integerEnd = pos + 1;
    }
  }
  if (integerEnd > 0) {
    std::size_t integerBegin = integerEnd;
    while (integerBegin > 0 && (IsPlace(section[integerBegin - 1]) || section[integerBegin - 1] == ',')) {
      --integerBegin;
    }
    layout.IntegerBegin = integerBegin;
    layout.IntegerEnd = integerEnd;
  }
  return layout;
}

TFractionText RenderFraction(const TFractionLayout& layout, std::string_view section, double magnitude,
                             const TXlsFormatSettings& settings) {
  const std::string_view numeratorPlaces =
      section.substr(layout.NumeratorBegin, layout.NumeratorEnd - layout.NumeratorBegin);
  const std::string_view denominatorText =
      section.substr(layout.DenominatorBegin, layout.DenominatorEnd - layout.DenominatorBegin);
  const bool fixed = IsDigit(denominatorText.front()) && denominatorText.front() != '0';
  // A number too large for a fraction shows as a whole one.
  const bool wholeOnly = magnitude > kLargestFractionValue;
  double whole = layout.HasInteger() || wholeOnly ? std::floor(magnitude) : 0;
  const double part = wholeOnly ? 0 : magnitude - whole;
  TFraction f;
  if (fixed) {
    f.Denominator = std::stoll(std::string(denominatorText.substr(0, kMostDenominatorDigits)));
    // Halves round down, as the spreadsheet programs show them.
    f.Numerator = static_cast<std::int64_t>(std::ceil(part * static_cast<double>(f.Denominator) - 0.5));
  } else {
    std::int64_t maxDenominator = 1;
    for (std::size_t k = 0; k < std::min(denominatorText.size(), kMostDenominatorDigits); ++k) {
      maxDenominator *= 10;
    }
    f = ClosestFraction(part, maxDenominator - 1);
  }
  if (layout.HasInteger() && f.Numerator >= f.Denominator) {
    whole += 1;
    f.Numerator -= f.Denominator;
  }
  TFractionText text;
  text.Zero = whole == 0 && f.Numerator == 0;
  if (layout.HasInteger()) {
    const std::string_view integerPlaces = section.substr(layout.IntegerBegin, layout.IntegerEnd - layout.IntegerBegin);
    // A fraction alone leaves "#" places empty; a value of nothing but zeros shows its 0.
    text.Integer = whole == 0 && f.Numerator == 0 ? std::string("0")
                                                  : RenderFloatPattern(whole, integerPlaces, settings).Text;
    if (whole == 0 && f.Numerator != 0 && integerPlaces.find('0') == std::string_view::npos) {
      text.Integer.clear();
      text.IntegerGone = numeratorPlaces.find('?') == std::string_view::npos;
    }
    if (f.Numerator == 0 && numeratorPlaces.find('0') == std::string_view::npos) {
      // A whole number: blanks keep the fraction's room under "?" places.
      if (numeratorPlaces.find('?') == std::string_view::npos) {
        text.FractionGone = true;
        return text;
      }
      text.Numerator = Blanks(numeratorPlaces.size());
      text.Slash = " ";
      text.Denominator = fixed ? std::string() : Blanks(denominatorText.size());
      return text;
    }
  }
  if (f.Numerator == 0 && !fixed) {
    f.Denominator = 1;
  }
  if (wholeOnly && !layout.HasInteger()) {
    text.Zero = false;
    text.Numerator = RenderFloatPattern(whole * static_cast<double>(f.Denominator), "0", settings).Text;
    text.Slash = "/";
    text.Denominator = std::to_string(f.Denominator);
    return text;
  }
  text.Numerator = RightAligned(f.Numerator, numeratorPlaces);
  text.Slash = "/";
  text.Denominator = fixed ? std::to_string(f.Denominator) : LeftAligned(f.Denominator, denominatorText);
  return text;
}

} // namespace foliant
