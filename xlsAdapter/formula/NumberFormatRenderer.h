#pragma once
// Renders one section of a number format piece by piece (private to the number-format
// renderer): colour tag, locale and currency tags, literals, elapsed-time tags, runs of
// date and time codes, fractions, "General" and runs of number codes, or the text
// placeholder "@".

#include "platform/base/Color.h"
#include "xlsAdapter/base/XlsFormatSettings.h"
#include "xlsAdapter/formula/FractionFormat.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foliant {

class TNumberFormatRenderer {
public:
  TNumberFormatRenderer(std::string_view section, bool dates1904, const TXlsFormatSettings& settings);

  // The section applied to a number (already made positive when the section drops the
  // sign); nothing when a character of the section is accepted by no step. A number shows
  // its minus sign in front of everything (as "-$1.50"), unless all its digits are zeros;
  // a date or time section shows none.
  [[nodiscard]] std::optional<std::string> RenderNumber(double value, TColor& color);
  // The section applied to a text ("@" places it); nothing for an unaccepted character.
  [[nodiscard]] std::optional<std::string> RenderText(std::string_view text, TColor& color);

  // A colour tag at the start of the section sets Color (and is passed over).
  void ReadColorTag(TColor& color);

  [[nodiscard]] bool HasDate() const { return m_hasDate; }
  [[nodiscard]] bool HasTime() const { return m_hasTime; }

private:
  bool ReadLocaleTag();
  bool RenderElapsedTime(double value);
  bool ReadCurrencyTag();
  bool ReadLiteral();
  bool RenderDateRun(double value);
  bool RenderNumberRun(double value);
  bool RenderTextPlaceholder(std::string_view text);
  bool RenderFractionPart();
  bool RenderGeneral(double value);
  bool ReadDatePunctuation();

  // Whether the next date or time code after Pos is a seconds code ("mm:ss": minutes).
  [[nodiscard]] bool SecondsFollow(std::size_t pos) const;
  // "." and "0" places right after seconds: the decimal separator and that many digits of
  // the second's fraction.
  [[nodiscard]] std::string SecondsFraction(double value, std::size_t zeros) const;

  [[nodiscard]] bool At(char c) const { return m_pos < m_section.size() && m_section[m_pos] == c; }
  // Byte length of the character at Pos (UTF-8), 0 at the end.
  [[nodiscard]] std::size_t CharLength(std::size_t pos) const;

  std::string_view m_section;
  std::string m_upper;  // the section upper-cased (ASCII letters), for the case-free tags
  std::vector<std::size_t> m_codePositions;  // positions outside quotes, escapes and brackets
  bool m_dateSection = false;  // date or time codes make the section a date one
  std::optional<TFractionLayout> m_fraction;
  TFractionText m_fractionText;
  bool m_digitsShown = false;  // a number run or fraction wrote a digit other than 0
  bool m_dates1904;
  const TXlsFormatSettings& m_settings;
  std::size_t m_pos = 0;
  std::string m_out;
  bool m_hasDate = false;
  bool m_hasTime = false;
  bool m_afterHour = false;  // an "m" now means minutes
  bool m_afterSeconds = false;  // a "." now starts the second's fraction
  bool m_hasAmPm = false;    // the section has an AM/PM designator: hours are 12-hour ones
};

} // namespace foliant
