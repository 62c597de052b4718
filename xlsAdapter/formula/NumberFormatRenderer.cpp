/*
 * Renders one number-format section for a number or a text by walking it left to right with the
 * cursor m_pos and appending to m_out. The constructor first builds an upper-cased copy, lists the
 * code positions outside quotes, escapes and tags, decides whether the section is a date one, and
 * finds a fraction layout for other sections. RenderNumber and RenderText then try a fixed order
 * of steps at each position: a step either consumes characters and returns true, or leaves the
 * cursor alone and returns false. When no step accepts a character, the render yields nothing.
 * Runs of date codes and of number codes are gathered into patterns for FormatDateTimeValue and
 * RenderFloatPattern, and because the cursor and output are never reset, an instance serves one
 * render.
 */
#include "xlsAdapter/formula/NumberFormatRenderer.h"

#include "xlsAdapter/base/XlsDateTime.h"
#include "xlsAdapter/base/XlsText.h"
#include "xlsAdapter/formula/FloatFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace foliant {
namespace {

// A colour tag name with its colour. Names are compared exactly in ReadColorTag, so "[red]" does
// not match.
struct NamedColor {
  std::string_view Name;
  TColor Color;
};

// The eight names accepted in a leading colour tag. A tag that matches none is left for
// ReadCurrencyTag, which skips it.
constexpr std::array kColorTags = {
    NamedColor{"Black", 0x000000},  NamedColor{"Cyan", 0xFFFF00}, NamedColor{"Blue", 0xFF0000},
    NamedColor{"Green", 0x008000},  NamedColor{"Magenta", 0xFF00FF}, NamedColor{"Red", 0x0000FF},
    NamedColor{"White", 0xFFFFFF},  NamedColor{"Yellow", 0x00FFFF},
};

// Characters that ReadLiteral writes as themselves, in both number and text sections.
constexpr std::string_view kLiteralChars = " !$&'()<=>^{}~";
constexpr std::string_view kAcuteAccent = "\xC2\xB4";  // character 180
// Characters a date run may hold, tested on the upper-cased section. A "\" takes the next
// character into the pattern as a quoted literal.
constexpr std::string_view kDateRunChars = "./:ACDHMNPQSTWY\\";
constexpr std::string_view kDateCodeLetters = "ACDHMNPQSTWY";
// Characters a number run may hold. '"', '\' and '*' bring literal text into the pattern, and '%'
// scales the value.
constexpr std::string_view kNumberRunChars = " \"#%*+,-.0?Ee\\";
// Written as they are between date and time codes ("mmmm d, yyyy", "d-mmm-yy").
constexpr std::string_view kDatePunctuation = " #%+,-.0?Ee";
// Compared with the upper-cased section, so "general" in any case is the keyword.
constexpr std::string_view kGeneral = "GENERAL";

// Only ASCII letters change and every byte keeps its place, so indexes into m_upper line up with
// m_section even for UTF-8 text.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A character as a quoted literal of a date or float pattern.
std::string QuotedLiteral(std::string_view character) {
  // A double quote is wrapped in single quotes so it cannot close its own literal: "x" becomes
  // "\"x\"", and "\"" becomes "'\"'".
  const char quote = character == "\"" ? '\'' : '"';
  return quote + std::string(character) + quote;
}

// A bracketed tag of one repeated H, M or S: elapsed hours, minutes or seconds.
bool IsElapsedTag(std::string_view upperTag) {
  // "HH" and "MMM" qualify; "HM" and an empty tag do not.
  return !upperTag.empty() && (upperTag.front() == 'H' || upperTag.front() == 'M' || upperTag.front() == 'S') &&
         upperTag.find_first_not_of(upperTag.front()) == std::string_view::npos;
}

} // namespace

TNumberFormatRenderer::TNumberFormatRenderer(std::string_view section, bool dates1904,
                                             const TXlsFormatSettings& settings)
    : m_section(section), m_dates1904(dates1904), m_settings(settings) {
  m_upper.reserve(section.size());
  for (const char c : section) {
    m_upper += Upper(c);
  }
  // Checked once for the whole section, so that RenderDateRun can treat hours as 12-hour ones even
  // when the designator comes in a later run.
  m_hasAmPm = m_upper.find("AM/PM") != std::string::npos || m_upper.find("A/P") != std::string::npos;
  // The codes of the section, outside quoted text, escaped characters and tags; the
  // keyword General is no date code.
  for (std::size_t pos = 0; pos < section.size();) {
    const char c = section[pos];
    // Quoted text is passed over to its closing quote, or to the end when it is unclosed.
    if (c == '"') {
      const std::size_t close = section.find('"', pos + 1);
      pos = close == std::string_view::npos ? section.size() : close + 1;
    } else if (c == '\\' || c == '_' || c == '*') {
      // An escape, padding or fill marker hides the whole next UTF-8 character. At the end
      // CharLength gives 0, and only the marker is passed.
      pos += 1 + CharLength(pos + 1);
    } else if (c == '[') {
      const std::size_t close = section.find(']', pos);
      const std::size_t end = close == std::string_view::npos ? section.size() : close;
      // Only an elapsed-time tag such as "[h]" or "[mm]" makes the section a date one. Colour,
      // condition and "[$" tags do not. A tag with no "]" runs to the end.
      m_dateSection = m_dateSection || IsElapsedTag(std::string_view(m_upper).substr(pos + 1, end - pos - 1));
      // The min keeps pos at the size when there is no "]", where end + 1 would pass it.
      pos = std::min(end + 1, section.size());
    } else if (std::string_view(m_upper).substr(pos, kGeneral.size()) == kGeneral) {
      pos += kGeneral.size();
    } else {
      // Every other character, whether digit, punctuation or letter, is recorded in order as a
      // code position. SecondsFollow walks this list to find the next letter code.
      m_dateSection = m_dateSection || kDateCodeLetters.find(m_upper[pos]) != std::string_view::npos;
      m_codePositions.push_back(pos);
      pos += std::max<std::size_t>(1, CharLength(pos));
    }
  }
  if (!m_dateSection) {
    // A fraction layout is looked for only in number sections.
    m_fraction = FindFractionLayout(section, m_codePositions);
  }
}

std::size_t TNumberFormatRenderer::CharLength(std::size_t pos) const {
  if (pos >= m_section.size()) {
    return 0;
  }
  const auto lead = static_cast<unsigned char>(m_section[pos]);
  // Lead byte below 0xC0 (ASCII or a continuation byte) gives 1, below 0xE0 gives 2, below 0xF0
  // gives 3, and anything else gives 4.
  std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // Clipped, so a truncated sequence at the end never reaches past the section.
  return std::min(length, m_section.size() - pos);
}

std::optional<std::string> TNumberFormatRenderer::RenderNumber(double value, TColor& color) {
  ReadColorTag(color);
  // Number sections render the magnitude and add a sign at the end. Date sections pass the serial
  // value through unchanged.
  const double shown = m_dateSection ? value : std::fabs(value);
  if (m_fraction) {
    // The fraction is rendered once up front. RenderFractionPart then writes each piece as the
    // cursor reaches its position.
    m_fractionText = RenderFraction(*m_fraction, m_section, shown, m_settings);
    m_digitsShown = !m_fractionText.Zero;
  }
  while (m_pos < m_section.size()) {
    // The order matters. Locale tags with a hex part come before elapsed-time tags, and
    // ReadCurrencyTag, which takes any bracketed tag, comes after both. Fraction pieces are placed
    // before literals or runs could read their characters.
    if (!(ReadLocaleTag() || RenderElapsedTime(shown) || ReadCurrencyTag() || RenderFractionPart() || ReadLiteral() ||
          (m_dateSection ? RenderDateRun(shown) || ReadDatePunctuation()
                         : RenderGeneral(shown) || RenderNumberRun(shown)))) {
      return std::nullopt;
    }
  }
  // The sign is tested on value because shown has lost it. It goes in front of everything already
  // written, currency text included.
  if (!m_dateSection && value < 0 && m_digitsShown) {
    return "-" + m_out;
  }
  return m_out;
}

// There are no date, number or fraction steps here, so a digit or letter outside a literal ends
// the render with nothing.
std::optional<std::string> TNumberFormatRenderer::RenderText(std::string_view text, TColor& color) {
  ReadColorTag(color);
  while (m_pos < m_section.size()) {
    if (!(ReadCurrencyTag() || ReadLiteral() || RenderTextPlaceholder(text))) {
      return std::nullopt;
    }
  }
  return m_out;
}

// Looks only at the current position, and the section text is compared, not its upper-cased copy.
// An unknown name leaves the cursor for later steps.
void TNumberFormatRenderer::ReadColorTag(TColor& color) {
  if (!At('[')) {
    return;
  }
  const std::size_t close = m_section.find(']', m_pos);
  if (close == std::string_view::npos) {
    return;
  }
  const std::string_view name = m_section.substr(m_pos + 1, close - m_pos - 1);
  for (const NamedColor& tag : kColorTags) {
    if (tag.Name == name) {
      color = tag.Color;
      m_pos = close + 1;
      return;
    }
  }
}

// "[$" text "-" hex "]" or "[$" text "]": the text is written.
bool TNumberFormatRenderer::ReadLocaleTag() {
  if (!At('[') || m_pos + 1 >= m_section.size() || m_section[m_pos + 1] != '$') {
    return false;
  }
  const std::size_t close = m_section.find(']', m_pos);
  if (close == std::string_view::npos) {
    return false;
  }
  const std::string_view inner = m_section.substr(m_pos + 2, close - m_pos - 2);
  std::string_view text = inner;
  // With a "-", the rest must be non-empty hex or the tag is refused here and handled by
  // ReadCurrencyTag. "[$X-1A]" writes "X".
  if (const std::size_t dash = inner.find('-'); dash != std::string_view::npos) {
    const std::string_view hex = inner.substr(dash + 1);
    if (hex.empty() || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) {
      return false;
    }
    text = inner.substr(0, dash);
  }
  m_out += text;
  m_pos = close + 1;
  return true;
}

// "[h]", "[mm]", "[ss]": the whole elapsed hours, minutes or seconds.
bool TNumberFormatRenderer::RenderElapsedTime(double value) {
  if (!At('[')) {
    return false;
  }
  const std::size_t close = m_upper.find(']', m_pos);
  // An empty "[]" is refused.
  if (close == std::string::npos || close == m_pos + 1) {
    return false;
  }
  const std::string_view letters = std::string_view(m_upper).substr(m_pos + 1, close - m_pos - 1);
  const char unit = letters.front();
  if ((unit != 'H' && unit != 'M' && unit != 'S') || letters.find_first_not_of(unit) != std::string_view::npos) {
    return false;
  }
  // The value is in days: 1.5 under "[h]" gives 1.5 × 24 = 36.
  const double factor = unit == 'H' ? 24.0 : unit == 'M' ? 1440.0 : 86400.0;
  double elapsed = value * factor;
  // A whole minute stored as 1/1440 of a day must not show as 59 seconds.
  if (std::fabs(elapsed - std::round(elapsed)) < 1e-6) {
    elapsed = std::round(elapsed);
  }
  char buffer[400];
  // The field is zero-padded to the tag's length, capped at 64: 0.0025 under "[mm]" is 3.6
  // minutes, truncated to "03". The 400-byte buffer holds %f of the largest doubles.
  std::snprintf(buffer, sizeof buffer, "%0*.0f", static_cast<int>(std::min<std::size_t>(letters.size(), 64)),
                std::trunc(elapsed));
  m_out += buffer;
  m_hasTime = true;
  // After "[h]", a following "m" is read as minutes.
  m_afterHour = unit == 'H';
  m_pos = close + 1;
  return true;
}

// Any other bracketed tag is skipped; a "[$" tag writes its text up to "-" or "]".
bool TNumberFormatRenderer::ReadCurrencyTag() {
  // Takes every bracketed tag the earlier steps left, such as conditions or colours that are not
  // at the start. When a "[$" tag has no "-", find gives npos and its whole inner text is written.
  if (!At('[')) {
    return false;
  }
  const std::size_t close = m_section.find(']', m_pos);
  if (close == std::string_view::npos) {
    return false;
  }
  if (m_pos + 1 < close && m_section[m_pos + 1] == '$') {
    const std::string_view inner = m_section.substr(m_pos + 2, close - m_pos - 2);
    m_out += inner.substr(0, inner.find('-'));
  }
  m_pos = close + 1;
  return true;
}

bool TNumberFormatRenderer::ReadLiteral() {
  // Callers invoke it only while m_pos < size, so this read stays in range.
  const char c = m_section[m_pos];
  if (kLiteralChars.find(c) != std::string_view::npos) {
    m_out += c;
    ++m_pos;
    return true;
  }
  if (m_section.substr(m_pos, kAcuteAccent.size()) == kAcuteAccent) {
    m_out += kAcuteAccent;
    m_pos += kAcuteAccent.size();
    return true;
  }
  // "\" and "*" write the next character. "_" writes one blank in its place, and nothing when the
  // section ends right after the marker.
  if (c == '\\' || c == '*' || c == '_') {
    const std::size_t next = CharLength(m_pos + 1);
    if (c == '_') {
      m_out += next > 0 ? " " : "";
    } else {
      m_out += m_section.substr(m_pos + 1, next);
    }
    m_pos += 1 + next;
    return true;
  }
  // Quoted text is written without its quotes. An unclosed quote runs to the end.
  if (c == '"') {
    const std::size_t close = m_section.find('"', m_pos + 1);
    const std::size_t end = close == std::string_view::npos ? m_section.size() : close;
    m_out += m_section.substr(m_pos + 1, end - m_pos - 1);
    m_pos = std::min(end + 1, m_section.size());
    return true;
  }
  return false;
}

// Gathers the longest run of date characters into a pattern for FormatDateTimeValue, in which 'n'
// stands for minutes and "AMPM" for the designator.
bool TNumberFormatRenderer::RenderDateRun(double value) {
  std::string pattern;
  while (m_pos < m_section.size() && kDateRunChars.find(m_upper[m_pos]) != std::string_view::npos) {
    const char c = m_section[m_pos];
    const char upper = m_upper[m_pos];
    if (c == '\\') {
      const std::size_t next = CharLength(m_pos + 1);
      if (next > 0) {
        pattern += QuotedLiteral(m_section.substr(m_pos + 1, next));
      }
      m_pos += 1 + next;
      continue;
    }
    if (std::string_view(m_upper).substr(m_pos, 5) == "AM/PM") {
      pattern += "AMPM";
      m_pos += 5;
      continue;
    }
    // A "." right after seconds followed by "0"s is the second's fraction: its digits are computed
    // here and added as a quoted literal.
    if (c == '.' && m_afterSeconds && m_pos + 1 < m_section.size() && m_section[m_pos + 1] == '0') {
      std::size_t zeros = 0;
      while (m_pos + 1 + zeros < m_section.size() && m_section[m_pos + 1 + zeros] == '0') {
        ++zeros;
      }
      pattern += QuotedLiteral(SecondsFraction(value, zeros));
      m_pos += 1 + zeros;
      continue;
    }
    if (upper == 'M') {
      // An "m" means minutes after an hour code or when a seconds code follows its run of m's. So
      // "mm:ss" becomes "nn:ss", and the "mmm" of "mmm d" stays a month.
      const bool minutes = m_afterHour || SecondsFollow(m_pos);
      pattern += minutes ? 'n' : c;
      (minutes ? m_hasTime : m_hasDate) = true;
    } else {
      pattern += c;
      m_hasDate = m_hasDate || upper == 'C' || upper == 'D' || upper == 'Y';
      m_hasTime = m_hasTime || upper == 'H' || upper == 'N' || upper == 'S';
      if (upper == 'H') {
        m_afterHour = true;
      } else if (upper >= 'A' && upper <= 'Z') {
        m_afterHour = false;
      }
    }
    // Only letters change this flag, so the "." in "ss.00" still sees the seconds.
    if (upper >= 'A' && upper <= 'Z') {
      m_afterSeconds = upper == 'S';
    }
    ++m_pos;
  }
  // Nothing was taken because the cursor is on a character outside kDateRunChars.
  if (pattern.empty()) {
    return false;
  }
  // An AM/PM designator later in the section (after a blank, say) still makes the hours of
  // this run 12-hour ones: render with a designator behind a marker and cut it off.
  const bool ownAmPm = pattern.find("AMPM") != std::string::npos || UpperCaseText(pattern).find("A/P") != std::string::npos;
  // The designator trick is needed only for runs that hold an hour code.
  if (m_hasAmPm && !ownAmPm && UpperCaseText(pattern).find('H') != std::string::npos) {
    const std::string text = FormatDateTimeValue(value, m_dates1904, pattern + "\"\x01\"AMPM", m_settings);
    m_out += text.substr(0, text.find('\x01'));
  } else {
    m_out += FormatDateTimeValue(value, m_dates1904, pattern, m_settings);
  }
  return true;
}

// Starts at pos in the code list, skips its run of M codes, and lets the first later letter
// decide. Digits and punctuation are passed over. A pos missing from the list, or no letter after
// it, gives false.
bool TNumberFormatRenderer::SecondsFollow(std::size_t pos) const {
  auto code = std::find(m_codePositions.begin(), m_codePositions.end(), pos);
  while (code != m_codePositions.end() && m_upper[*code] == 'M') {
    ++code;
  }
  for (; code != m_codePositions.end(); ++code) {
    const char upper = m_upper[*code];
    if (upper >= 'A' && upper <= 'Z') {
      return upper == 'S';
    }
  }
  return false;
}

std::string TNumberFormatRenderer::SecondsFraction(double value, std::size_t zeros) const {
  // 1904 serials are shifted by kDates1904Offset before decoding.
  const auto parts = DecodeDateTime(m_dates1904 ? value + kDates1904Offset : value);
  char milliseconds[8];
  // Three millisecond digits, or "000" when the value cannot be decoded. For 456 ms, two zeros
  // give "45" and five give "45600".
  std::snprintf(milliseconds, sizeof milliseconds, "%03d", parts ? parts->Millisecond : 0);
  std::string digits(milliseconds);
  digits.resize(zeros, '0');  // shown cut, not rounded, as the spreadsheet programs do
  return m_settings.DecimalSeparator + digits;
}

bool TNumberFormatRenderer::ReadDatePunctuation() {
  if (kDatePunctuation.find(m_section[m_pos]) == std::string_view::npos) {
    return false;
  }
  m_out += m_section[m_pos];
  ++m_pos;
  return true;
}

bool TNumberFormatRenderer::RenderFractionPart() {
  if (!m_fraction) {
    return false;
  }
  const TFractionLayout& f = *m_fraction;
  if (f.HasInteger() && m_pos == f.IntegerBegin) {
    m_out += m_fractionText.Integer;
    // The cursor jumps past the denominator when FractionGone is set, to the numerator when
    // IntegerGone is set, and otherwise to the end of the integer. Codes in the skipped span are
    // not rendered.
    m_pos = m_fractionText.FractionGone  ? f.DenominatorEnd
            : m_fractionText.IntegerGone ? f.NumeratorBegin
                                         : f.IntegerEnd;
  } else if (m_pos == f.NumeratorBegin) {
    m_out += m_fractionText.Numerator;
    m_pos = f.NumeratorEnd;
  } else if (m_pos == f.Slash) {
    m_out += m_fractionText.Slash;
    ++m_pos;
  } else if (m_pos == f.DenominatorBegin) {
    m_out += m_fractionText.Denominator;
    m_pos = f.DenominatorEnd;
  } else {
    return false;
  }
  return true;
}

bool TNumberFormatRenderer::RenderGeneral(double value) {
  if (std::string_view(m_upper).substr(m_pos, kGeneral.size()) != kGeneral) {
    return false;
  }
  m_out += FloatToText(value, m_settings);
  // FloatToText got the magnitude, so a negative value sets the flag as well and later gets its
  // sign.
  m_digitsShown = m_digitsShown || value != 0;
  m_pos += kGeneral.size();
  return true;
}

bool TNumberFormatRenderer::RenderNumberRun(double value) {
  std::string pattern;
  double scaled = value;
  const std::size_t start = m_pos;
  while (m_pos < m_section.size() && kNumberRunChars.find(m_section[m_pos]) != std::string_view::npos) {
    const char c = m_section[m_pos];
    if (c == '"') {
      const std::size_t close = m_section.find('"', m_pos + 1);
      const std::size_t end = close == std::string_view::npos ? m_section.size() : close;
      pattern += QuotedLiteral(m_section.substr(m_pos + 1, end - m_pos - 1));
      m_pos = std::min(end + 1, m_section.size());
      continue;
    }
    // A "\" or "*" turns the next character into a quoted literal of the pattern.
    if (c == '\\' || c == '*') {
      const std::size_t next = CharLength(m_pos + 1);
      if (next > 0) {
        pattern += QuotedLiteral(m_section.substr(m_pos + 1, next));
      }
      m_pos += 1 + next;
      continue;
    }
    if (c == '%') {
      // Each "%" multiplies by 100 and stays in the pattern: 0.125 under "0.0%" renders 12.5
      // followed by "%".
      scaled *= 100;
    }
    // "?" is passed to RenderFloatPattern as the digit code "#".
    pattern += c == '?' ? '#' : c;
    ++m_pos;
  }
  // False when the first character could not start a run.
  if (m_pos == start) {
    return false;
  }
  TFloatPatternText text = RenderFloatPattern(scaled, pattern, m_settings);
  m_digitsShown = m_digitsShown || !text.Zero;
  m_out += text.Text;
  return true;
}

bool TNumberFormatRenderer::RenderTextPlaceholder(std::string_view text) {
  if (!At('@')) {
    return false;
  }
  // Every "@" inserts the whole text.
  m_out += text;
  ++m_pos;
  return true;
}

} // namespace foliant
