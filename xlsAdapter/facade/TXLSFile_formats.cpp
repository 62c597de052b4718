// The workbook's palette, fonts and cell formats.

#include "xlsAdapter/facade/TXLSFile.h"

#include "xlsAdapter/formats/FormatLookup.h"
#include "xlsAdapter/formats/PaletteRecord.h"
#include "xlsAdapter/workbook/Workbook.h"

namespace foliant {
namespace {

// The list position of a font index as the interface numbers fonts: 4 (which the format
// skips) and indexes outside the list read the first font.
std::size_t FontListPosition(const TFontRecordList& fonts, std::int32_t index) {
  // Worked example of the mapping: index 3 reads position 3, index 5 reads position 4 and index 6
  // reads position 5, so interface numbers above 4 are one higher than their list positions.
  if (index == 4 || index < 0) {
    return 0;
  }
  const auto position = static_cast<std::size_t>(index < 4 ? index : index - 1);
  // An index whose position is past the list end, such as 9 with five fonts, falls back to
  // position 0.
  return position < fonts.Count() ? position : 0;
}

// Format indexes are list positions as they stand, with no skipped number; a negative index or one
// at or past Count() maps to position 0, so it reads or replaces the first XF record.
std::size_t FormatListPosition(const TXFRecordList& formats, std::int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < formats.Count() ? static_cast<std::size_t>(index) : 0;
}

} // namespace

// The interface numbers palette entries from 1 and the globals from 0, so index 1 reads stored
// entry 0.
TColor TXLSFile::GetColorPalette(std::int32_t index) { return Book().Globals().GetColorPalette(index - 1); }

void TXLSFile::SetColorPalette(std::int32_t index, TColor color) { Book().Globals().SetColorPalette(index - 1, color); }

TXlsFont TXLSFile::GetFontList(std::int32_t index) {
  TFontRecordList& fonts = Book().Globals().Fonts();
  return fonts.Items(FontListPosition(fonts, index))->GetFont();
}

void TXLSFile::SetFontList(std::int32_t index, const TXlsFont& font) {
  // Index 4 would map to position 0 in FontListPosition, so without this return a write to 4 would
  // overwrite the first font.
  if (index == 4) {
    return;
  }
  TFontRecordList& fonts = Book().Globals().Fonts();
  // Any other index whose position falls outside the list also maps to position 0 and so replaces
  // the first font.
  fonts.Replace(FontListPosition(fonts, index), TFontRecord::CreateFromFont(font));
}

TXlsFormat TXLSFile::GetFormatList(std::int32_t index) {
  TWorkbookGlobals& globals = Book().Globals();
  // The XF record holds references, so the font list and the number-format list are passed in to
  // build the full format.
  return globals.XF().Items(FormatListPosition(globals.XF(), index))->GetFormat(globals.Fonts(), globals.Formats());
}

void TXLSFile::SetFormatList(std::int32_t index, const TXlsFormat& format) {
  TWorkbookGlobals& globals = Book().Globals();
  globals.XF().Replace(FormatListPosition(globals.XF(), index),
                       TXFRecord::CreateFromFormat(format, globals.Fonts(), globals.Formats()));
}

// GetUsedColors fills a zero-based array; the copy below shifts each flag up by one, so stored
// position 0 lands in used[1], matching the one-based numbering of GetColorPalette.
TUsedPaletteColors TXLSFile::GetUsedPaletteColors() {
  TWorkbookGlobals& globals = Book().Globals();
  std::array<bool, kPaletteSize> byPosition{};
  GetUsedColors(globals.XF(), globals.Fonts(), byPosition);
  TUsedPaletteColors used{};
  for (std::size_t position = 0; position < byPosition.size(); ++position) {
    used[position + 1] = byPosition[position];
  }
  return used;
}

// Adding 1 counts the skipped index 4: with N stored fonts the interface numbers run 0..N with 4
// unused, so N + 1 covers them all.
std::int32_t TXLSFile::GetFontCount() { return static_cast<std::int32_t>(Book().Globals().Fonts().Count()) + 1; }

std::int32_t TXLSFile::GetFormatCount() { return static_cast<std::int32_t>(Book().Globals().XF().Count()); }

std::int32_t TXLSFile::AddFormat(const TXlsFormat& format) {
  TWorkbookGlobals& globals = Book().Globals();
  std::unique_ptr<TXFRecord> xf = TXFRecord::CreateFromFormat(format, globals.Fonts(), globals.Formats());
  // An XF equal to an existing record reuses that record's position, so adding the same format
  // twice returns the same index; only a new one is appended and gets the last position.
  if (const auto existing = FindXF(globals.XF(), *xf)) {
    return static_cast<std::int32_t>(*existing);
  }
  globals.XF().Add(std::move(xf));
  return static_cast<std::int32_t>(globals.XF().Count()) - 1;
}

std::int32_t TXLSFile::AddFont(const TXlsFont& font) { return FindOrAddFont(Book().Globals().Fonts(), font); }

std::int32_t TXLSFile::GetDefaultFormat() { return kDefaultCellXf; }

} // namespace foliant
