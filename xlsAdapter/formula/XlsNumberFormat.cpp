/*
 * Turns a cell value into display text with an Excel number format. FormatValue picks the route by
 * the kind of value: empty and null give nothing, an empty format gives the plain text, and
 * booleans give their fixed words. Text goes to the text section, while numbers, integers and
 * dates go through the section chosen for the number and a TNumberFormatRenderer. Color is handed
 * to whichever renderer runs.
 */
#include "xlsAdapter/formula/XlsNumberFormat.h"

#include "xlsAdapter/base/XlsDateTime.h"
#include "xlsAdapter/base/XlsMessages.h"
#include "xlsAdapter/base/XlsText.h"
#include "xlsAdapter/formula/NumberFormatRenderer.h"
#include "xlsAdapter/formula/NumberFormatSections.h"

#include <cmath>

namespace foliant {
namespace {

// The needle must already be upper case, since only Text is upper-cased.
bool ContainsIgnoringCase(std::string_view text, std::string_view upperNeedle) {
  return UpperCaseText(text).find(upperNeedle) != std::string::npos;
}

// Keeps the value's kind for the fallback text; the cast truncates an integer magnitude.
TXlsValue WithMagnitude(const TXlsValue& value, double magnitude) {
  switch (value.Kind()) {
    case TXlsValueKind::Integer: return TXlsValue::Integer(static_cast<std::int64_t>(magnitude));
    case TXlsValueKind::Date: return TXlsValue::Date(magnitude);
    default: return TXlsValue::Double(magnitude);
  }
}

TFormattedValue RenderNumberValue(const TXlsValue& value, std::string_view format, bool dates1904, TColor& color,
                                  const TXlsFormatSettings& settings) {
  const double number = value.AsDouble();
  const TChosenSection section = GetSectionForValue(format, number);
  if (!section.Valid) {
    return {std::string(kNumberFormatOverflow)};
  }
  // The system date and time tags stand for the locale's long formats.
  if (ContainsIgnoringCase(section.Text, "[$-F800]")) {
    return {FormatDateTimeValue(number, dates1904, settings.LongDateFormat, settings), true, false};
  }
  if (ContainsIgnoringCase(section.Text, "[$-F400]")) {
    return {FormatDateTimeValue(number, dates1904, settings.LongTimeFormat, settings), false, true};
  }
  if (value.Kind() == TXlsValueKind::Date && number < 0) {
    return {std::string(kNumberFormatOverflow)};
  }
  // When the chosen section sets DropMinus, the renderer gets the magnitude, so -5 is rendered as
  // 5.
  const double shown = section.DropMinus ? std::fabs(number) : number;
  TNumberFormatRenderer renderer(section.Text, dates1904, settings);
  if (auto text = renderer.RenderNumber(shown, color)) {
    return {std::move(*text), renderer.HasDate(), renderer.HasTime()};
  }
  // A character no step understands: the plain value.
  return {VariantToText(shown == number ? value : WithMagnitude(value, shown), settings)};
}

std::string RenderTextValue(const std::string& text, std::string_view format, TColor& color,
                            const TXlsFormatSettings& settings) {
  const std::vector<TFormatSection> sections = SplitSections(format);
  // With fewer than four sections and no "@", the text comes back unchanged and only the first
  // section's colour tag is read. With four or more sections the fourth renders text; with "@" but
  // fewer sections the first does, as for "@" alone.
  if (sections.size() < 4 && format.find('@') == std::string_view::npos) {
    TNumberFormatRenderer(sections.front().Text, false, settings).ReadColorTag(color);
    return text;
  }
  const std::string_view section = sections.size() >= 4 ? sections[3].Text : sections.front().Text;
  auto rendered = TNumberFormatRenderer(section, false, settings).RenderText(text, color);
  // If the text render fails, the unformatted text is returned.
  return rendered ? std::move(*rendered) : text;
}

} // namespace

TFormattedValue FormatValue(const TXlsValue& value, std::string_view format, bool dates1904, TColor& color,
                            const TXlsFormatSettings* settings) {
  // Without Settings, GetFormatSettings supplies them.
  const TXlsFormatSettings& effective = settings ? *settings : GetFormatSettings();
  // Empty and null values are tested before the format, so they give an empty result even with an
  // empty format.
  if (value.IsEmpty() || value.Kind() == TXlsValueKind::Null) {
    return {};
  }
  if (format.empty()) {
    return {VariantToText(value, effective)};
  }
  if (value.Kind() == TXlsValueKind::Boolean) {
    return {std::string(XlsMessageText(value.AsBoolean() ? TXlsMessage::TrueText : TXlsMessage::FalseText))};
  }
  if (value.Kind() == TXlsValueKind::Text) {
    return {RenderTextValue(value.AsText(), format, color, effective)};
  }
  return RenderNumberValue(value, format, dates1904, color, effective);
}

std::string FormatCellValue(const TXlsValue& value, std::string_view format, bool dates1904, TColor& color,
                            const TXlsFormatSettings* settings) {
  return FormatValue(value, format, dates1904, color, settings).Text;
}

} // namespace foliant
