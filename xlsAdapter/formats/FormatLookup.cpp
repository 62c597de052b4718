/*
 * Keeps a workbook's format records free of duplicates. FindOrAddFont and FindOrAddFormat look for
 * an equal FONT record or format text and append a new record only when none matches.
 * TXFRecord::CreateFromFormat calls both while building an XF. FindXF matches a built XF by its
 * first 20 bytes. GetUsedColors marks the palette positions that the XFs and their fonts refer to.
 */
#include "xlsAdapter/formats/FormatLookup.h"

#include "xlsAdapter/formats/BuiltInFormats.h"
#include "xlsAdapter/formats/FormatRecords.h"

#include <algorithm>

namespace foliant {

// The candidate record is built first so that fonts are compared by their exact FONT bytes, name
// encoding included.
std::uint16_t FindOrAddFont(TFontRecordList& fonts, const TXlsFont& font) {
  auto record = TFontRecord::CreateFromFont(font);
  for (std::size_t k = 0; k < fonts.Count(); ++k) {
    if (fonts.Items(k)->Data() == record->Data()) {
      // List positions are turned into font indexes because index 4 is skipped. For example,
      // position 4 is index 5.
      return TFontRecordList::FontIndexOf(k);
    }
  }
  fonts.Add(std::move(record));
  // With five fonts and no match, the new font goes to position 5 and gets index 6.
  return TFontRecordList::FontIndexOf(fonts.Count() - 1);
}

std::uint16_t FindOrAddFormat(TFormatRecordList& formats, std::string_view text, const TXlsFormatSettings& settings) {
  for (std::size_t k = 0; k < formats.Count(); ++k) {
    // The workbook's own FORMAT records are searched before the built-ins, so a FORMAT record with
    // this text wins over a built-in one.
    if (formats.Items(k)->Text() == text) {
      return formats.Items(k)->FormatIndex();
    }
  }
  for (int index = 0; index <= kLastBuiltInFormat; ++index) {
    // Built-in texts come from the same settings, so the locale date of index 14 or 22 matches
    // here too.
    if (const auto builtIn = BuiltInFormatText(index, settings); builtIn && *builtIn == text) {
      return static_cast<std::uint16_t>(index);
    }
  }
  // With a largest index of 170 the new one is 171. An empty list gives -1 + 1 = 0, which is
  // raised to 164.
  const auto index = static_cast<std::uint16_t>(std::max<std::int32_t>(formats.LargestIndex() + 1, kFirstUserFormat));
  formats.Add(TFormatRecord::CreateFromText(text, index));
  return index;
}

std::optional<std::size_t> FindXF(const TXFRecordList& xfs, const TXFRecord& xf) {
  // Only the first 20 bytes are compared. The prefix is shorter if the new record's data is
  // shorter.
  const auto wanted = std::span(xf.Data()).first(std::min<std::size_t>(20, xf.Data().size()));
  for (std::size_t k = 0; k < xfs.Count(); ++k) {
    const auto& data = xfs.Items(k)->Data();
    // Records shorter than 20 bytes never match.
    if (data.size() >= 20 && std::equal(wanted.begin(), wanted.end(), data.begin())) {
      return k;
    }
  }
  return std::nullopt;
}

void GetUsedColors(const TXFRecordList& xfs, const TFontRecordList& fonts, std::array<bool, 56>& used) {
  const auto mark = [&used](std::uint32_t colorIndex) {
    // Only colour indexes 8-63 are marked, as positions 0-55. Index 64 and any index below 8 are
    // ignored.
    if (colorIndex >= 8 && colorIndex < 64) {
      used[colorIndex - 8] = true;
    }
  };
  for (std::size_t k = 0; k < xfs.Count(); ++k) {
    const TXFRecord& xf = *xfs.Items(k);
    const std::uint16_t sides = xf.GetWord(12);
    const std::uint32_t topBottom = xf.GetCardinal(14);
    const std::uint16_t pattern = xf.GetWord(18);
    // Each colour field is 7 bits wide: at bits 0 and 7 of the word at 12, bits 0, 7 and 14 of the
    // cardinal at 14, and bits 0 and 7 of the word at 18.
    mark(sides & 0x7F);
    mark((sides >> 7) & 0x7F);
    mark(topBottom & 0x7F);
    mark((topBottom >> 7) & 0x7F);
    mark((topBottom >> 14) & 0x7F);
    mark(pattern & 0x7F);
    mark((pattern >> 7) & 0x7F);
    // An empty font list is skipped. Otherwise PositionOf sends an unknown font index to the first
    // font.
    if (fonts.Count() > 0) {
      // The FONT colour index is the word at offset 4.
      mark(fonts.Items(fonts.PositionOf(xf.FontIndex()))->GetWord(4));
    }
  }
}

} // namespace foliant
