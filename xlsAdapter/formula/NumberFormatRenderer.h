#pragma once
// Renders one section of a number format piece by piece (private to the number-format
// renderer): colour tag, locale and currency tags, literals, elapsed-time tags, runs of
// date and time codes and runs of number codes, or the text placeholder "@".

#include "platform/base/Color.h"
#include "xlsAdapter/base/XlsFormatSettings.h"

#include <optional>
#include <string>
#include <string_view>

namespace foliant {

class TNumberFormatRenderer {
public:
  TNumberFormatRenderer(std::string_view section, bool dates1904, const TXlsFormatSettings& settings);

  // The section applied to a number (already made positive when the section drops the
  // sign); nothing when a character of the section is accepted by no step.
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

  [[nodiscard]] bool At(char c) const { return m_pos < m_section.size() && m_section[m_pos] == c; }
  // Byte length of the character at Pos (UTF-8), 0 at the end.
  [[nodiscard]] std::size_t CharLength(std::size_t pos) const;

  std::string_view m_section;
  std::string m_upper;  // the section upper-cased (ASCII letters), for the case-free tags
  bool m_dates1904;
  const TXlsFormatSettings& m_settings;
  std::size_t m_pos = 0;
  std::string m_out;
  bool m_hasDate = false;
  bool m_hasTime = false;
  bool m_afterHour = false;  // an "m" now means minutes
  bool m_hasAmPm = false;    // the section has an AM/PM designator: hours are 12-hour ones
};

} // namespace foliant
