#pragma once
// Reusing fonts, number formats and XFs: a cell format becomes an XF index without adding a
// second copy of anything the workbook has already.

#include "xlsAdapter/base/XlsFormatSettings.h"
#include "xlsAdapter/formats/XlsFormat.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace foliant {

class TFontRecordList;
class TFormatRecordList;
class TXFRecord;
class TXFRecordList;

// The XF font index of a font equal to Font (same FONT bytes), appending one when none is.
[[nodiscard]] std::uint16_t FindOrAddFont(TFontRecordList& fonts, const TXlsFont& font);

// The index of a number format text: a FORMAT record's, else a built-in one (exact
// comparison), else a new FORMAT record's (largest index + 1, never below 164).
[[nodiscard]] std::uint16_t FindOrAddFormat(TFormatRecordList& formats, std::string_view text,
                                            const TXlsFormatSettings& settings = GetFormatSettings());

// The index of the first XF whose 20 data bytes equal the new record's.
[[nodiscard]] std::optional<std::size_t> FindXF(const TXFRecordList& xfs, const TXFRecord& xf);

// Flags every palette position (0-55) used by an XF's border, diagonal or pattern colours
// or by its font's colour.
void GetUsedColors(const TXFRecordList& xfs, const TFontRecordList& fonts, std::array<bool, 56>& used);

} // namespace foliant
