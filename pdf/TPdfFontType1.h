#pragma once
// One of the twelve Latin standard Type1 fonts (Helvetica, Times, Courier and their bold
// and italic variants), referred to by name and never embedded.

#include "pdf/TPdfFontWinAnsi.h"
#include "platform/base/FontSpec.h"

#include <optional>
#include <string>
#include <string_view>

namespace foliant {

enum class TPdfStandardFamily : std::uint8_t { Helvetica, Times, Courier };

class TPdfFontType1 final : public TPdfFontWinAnsi {
public:
  // /Subtype /Type1 /Encoding /WinAnsiEncoding /FirstChar 32 /LastChar 255; the widths,
  // when given, are kept as an internal /Widths entry that is never written.
  TPdfFontType1(TPdfDocument& doc, TPdfStandardFamily family, TFontStyles style,
                const TWidthArray* widths);

  [[nodiscard]] TPdfStandardFamily Family() const { return m_family; }

  // The standard base font name: Helvetica-BoldOblique, Times-Roman, Courier-Oblique, ...
  static std::string BaseFontName(TPdfStandardFamily family, TFontStyles style);
  // "Helvetica", "Times" or "Courier" (ASCII case-insensitive), else nothing.
  static std::optional<TPdfStandardFamily> FamilyFromName(std::string_view name);

private:
  TPdfStandardFamily m_family;
};

} // namespace foliant
