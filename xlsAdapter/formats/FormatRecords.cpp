/*
 * Converts between the plain TXlsFont and TXlsFormat descriptions and the bytes of FONT, FORMAT
 * and XF records, in both directions. Writing turns 1-based palette positions into colour indexes
 * by adding 7, and reading subtracts 7. TXFRecord::CreateFromFormat first finds or appends its
 * font and number format through FindOrAddFont and FindOrAddFormat, so both lists can grow.
 * TFormatRecordList sorts itself only when asked for a format or the largest index; Add clears the
 * sorted flag so the next lookup sorts again.
 */
#include "xlsAdapter/formats/FormatRecords.h"

#include "xlsAdapter/base/XlsBiffStrings.h"
#include "xlsAdapter/base/XlsUnicode.h"
#include "xlsAdapter/formats/BuiltInFormats.h"
#include "xlsAdapter/formats/FormatLookup.h"
#include "xlsAdapter/strings/ExcelString.h"

#include <algorithm>

namespace foliant {
namespace {

// Reading treats only a weight of exactly 700 as bold.
constexpr std::uint16_t kWeightBold = 700;
constexpr std::uint16_t kWeightNormal = 400;

// Underline kinds outside the four shown are written as 0, no underline.
std::uint8_t UnderlineByte(std::uint8_t kind) {
  switch (kind) {
    case xuSingle: return 0x01;
    case xuDouble: return 0x02;
    case xuSingleAccounting: return 0x21;
    case xuDoubleAccounting: return 0x22;
    default: return 0x00;
  }
}

// Stored bytes other than the four known ones read back as xuNone, so such values are lost in a
// round trip.
std::uint8_t UnderlineKind(std::uint8_t value) {
  switch (value) {
    case 0x01: return xuSingle;
    case 0x02: return xuDouble;
    case 0x21: return xuSingleAccounting;
    case 0x22: return xuDoubleAccounting;
    default: return xuNone;
  }
}

// A palette position as a colour index of 7 bits (position 1 is index 8).
std::uint32_t ColorIndex7(std::int32_t color) { return static_cast<std::uint32_t>(color + 7) & 0x7F; }
// The index is clamped to 8-64. Position 0 gives 7, raised to 8. Position 57 gives 64. Position
// 121 gives 128 & 0x7F = 0, raised to 8.
std::uint32_t BorderColorIndex(std::int32_t color) { return std::clamp<std::uint32_t>(ColorIndex7(color), 8, 64); }

} // namespace

// ---- FONT ----

TFontRecord::TFontRecord(std::uint16_t id, TRecordData data) : TRecordWithClone(id, std::move(data)) {
  // The 14 fixed bytes plus the name's count and flag bytes need at least 16 bytes.
  RequireDataSize(16);
  (void)GetExcelStringSize(false, Data(), 14);  // raises when the name runs past the data
}

std::unique_ptr<TFontRecord> TFontRecord::CreateFromFont(const TXlsFont& font) {
  // Fields are appended in layout order, so each one lands at its fixed offset from 0 to 13, and
  // the name starts at 14.
  TRecordData data;
  AppendWord(data, font.Height);
  // Bit 0 repeats the bold weight, as readers of the older layouts expect.
  AppendWord(data, static_cast<std::uint16_t>(((font.Style & xfsBold) ? 0x0001 : 0) |
                                              ((font.Style & xfsItalic) ? 0x0002 : 0) |
                                              ((font.Style & xfsStrikeOut) ? 0x0008 : 0)));
  // Palette position 1 is stored as colour index 8.
  AppendWord(data, static_cast<std::uint16_t>(font.ColorIndex + 7));
  AppendWord(data, (font.Style & xfsBold) ? kWeightBold : kWeightNormal);
  // When both bits are set, subscript wins.
  AppendWord(data, (font.Style & xfsSubscript) ? 2 : (font.Style & xfsSuperscript) ? 1 : 0);
  data.push_back(UnderlineByte(font.Underline));
  data.push_back(font.Family);
  data.push_back(font.CharSet);
  // The reserved byte.
  data.push_back(0);
  const TRecordData name = TExcelString(1, std::string_view(font.Name), true).Image(true);
  data.insert(data.end(), name.begin(), name.end());
  return std::make_unique<TFontRecord>(kFontRecordId, std::move(data));
}

TXlsFont TFontRecord::GetFont() const {
  TXlsFont font;
  std::size_t size = 0;
  std::u16string name;
  // The name is read from offset 14 with the same flag the constructor checks it with.
  ReadExcelString(false, Data(), 14, size, name);
  font.Name = Utf16ToUtf8(name);
  font.Height = GetWord(0);
  // Colour index 8 reads back as position 1.
  font.ColorIndex = static_cast<std::int32_t>(GetWord(4)) - 7;
  const std::uint16_t options = GetWord(2);
  // Bold comes from the weight alone, not from options bit 0.
  font.Style = static_cast<std::uint8_t>(((GetWord(6) == kWeightBold) ? xfsBold : 0) | ((options & 0x0002) ? xfsItalic : 0) |
                                         ((options & 0x0008) ? xfsStrikeOut : 0) |
                                         (GetWord(8) == 1 ? xfsSuperscript : 0) | (GetWord(8) == 2 ? xfsSubscript : 0));
  // The underline byte is at offset 10, the family at 11 and the character set at 12.
  font.Underline = UnderlineKind(GetByte(10));
  font.Family = GetByte(11);
  font.CharSet = GetByte(12);
  return font;
}

// ---- FORMAT ----

TFormatRecord::TFormatRecord(std::uint16_t id, TRecordData data) : TRecordWithClone(id, std::move(data)) {
  // The index word plus a 2-byte count and a flag byte need at least 5 bytes.
  RequireDataSize(5);
  (void)GetExcelStringSize(true, Data(), 2);
}

std::unique_ptr<TFormatRecord> TFormatRecord::CreateFromText(std::string_view utf8, std::uint16_t index) {
  TRecordData data;
  // The index goes first, then the text with its 2-byte count.
  AppendWord(data, index);
  const TRecordData text = TExcelString(2, utf8).Image(true);
  data.insert(data.end(), text.begin(), text.end());
  return std::make_unique<TFormatRecord>(kFormatRecordId, std::move(data));
}

std::string TFormatRecord::Text() const {
  std::size_t size = 0;
  std::u16string text;
  ReadExcelString(true, Data(), 2, size, text);
  return Utf16ToUtf8(text);
}

// ---- XF ----

TXFRecord::TXFRecord(std::uint16_t id, TRecordData data) : TRecordWithClone(id, std::move(data)) {
  RequireDataSize(20);
}

std::unique_ptr<TXFRecord> TXFRecord::CreateFromFormat(const TXlsFormat& format, TFontRecordList& fonts,
                                                       TFormatRecordList& formats, const TXlsFormatSettings& settings) {
  // Starts from 20 zero bytes, so any bits that are not set below stay 0, including the parent
  // bits in the protection word.
  TRecordData data(20, 0);
  // This may append a FONT record to fonts.
  foliant::SetWord(data, 0, FindOrAddFont(fonts, format.Font));
  // This may append a FORMAT record to formats.
  foliant::SetWord(data, 2, FindOrAddFormat(formats, format.Format, settings));
  foliant::SetWord(data, 4, static_cast<std::uint16_t>((format.Locked ? 1 : 0) | (format.Hidden ? 2 : 0)));
  // Horizontal alignment takes bits 0-2, wrap bit 3, vertical alignment bits 4-6 and rotation the
  // high byte. For example, 2, wrap, 1 and rotation 90 give 0x5A1A.
  foliant::SetWord(data, 6, static_cast<std::uint16_t>((format.HAlignment & 0x07) | (format.WrapText ? 0x08 : 0) |
                                              (format.VAlignment & 0x07) << 4 | format.Rotation << 8));
  // Indent takes 4 bits and shrink is bit 4. The top six bits are always set.
  foliant::SetWord(data, 8, static_cast<std::uint16_t>((format.Indent & 0x0F) | (format.ShrinkToFit ? 0x10 : 0) | 0xFC00));
  // The four border styles take 4 bits each: left, right, top, bottom.
  foliant::SetWord(data, 10, static_cast<std::uint16_t>((format.Left.Style & 0x0F) | (format.Right.Style & 0x0F) << 4 |
                                               (format.Top.Style & 0x0F) << 8 | (format.Bottom.Style & 0x0F) << 12));
  // Left and right colours take bits 0-6 and 7-13. The diagonal kind takes bits 14-15.
  foliant::SetWord(data, 12, static_cast<std::uint16_t>(BorderColorIndex(format.Left.Color) |
                                               BorderColorIndex(format.Right.Color) << 7 |
                                               (format.DiagonalKind & 0x03u) << 14));
  // Top and bottom colours take bits 0-13, the diagonal colour bits 14-20 (unclamped), the
  // diagonal style bits 21-24 and the fill pattern minus 1 bits 26-31. The default FillPattern 1,
  // no fill, is stored as 0.
  foliant::SetCardinal(data, 14, BorderColorIndex(format.Top.Color) | BorderColorIndex(format.Bottom.Color) << 7 |
                            ColorIndex7(format.Diagonal.Color) << 14 |
                            (static_cast<std::uint32_t>(format.Diagonal.Style) & 0x0F) << 21 |
                            (static_cast<std::uint32_t>(format.FillPattern - 1) & 0x3F) << 26);
  // The pattern colours are not clamped, so position 0 is stored as index 7.
  foliant::SetWord(data, 18, static_cast<std::uint16_t>(ColorIndex7(format.PatternFgColor) | ColorIndex7(format.PatternBgColor) << 7));
  return std::make_unique<TXFRecord>(kXfRecordId, std::move(data));
}

TXlsFormat TXFRecord::GetFormat(const TFontRecordList& fonts, TFormatRecordList& formats,
                                const TXlsFormatSettings& settings) const {
  TXlsFormat f;
  // With no fonts, the description keeps TXlsFont's defaults.
  if (fonts.Count() > 0) {
    f.Font = fonts.Items(fonts.PositionOf(FontIndex()))->GetFont();
  }
  // formats is non-const because this lookup may sort the list.
  f.Format = formats.GetFormat(FormatIndex(), settings);
  const std::uint16_t protection = GetWord(4);
  f.Locked = (protection & 1) != 0;
  f.Hidden = (protection & 2) != 0;
  // The parent bits 4-15 are kept as they stand, not shifted down.
  f.ParentStyle = protection & 0xFFF0;
  const std::uint16_t alignment = GetWord(6);
  f.HAlignment = alignment & 0x07;
  f.WrapText = (alignment & 0x08) != 0;
  f.VAlignment = (alignment >> 4) & 0x07;
  f.Rotation = static_cast<std::uint8_t>(alignment >> 8);
  const std::uint16_t indent = GetWord(8);
  f.Indent = indent & 0x0F;
  f.ShrinkToFit = (indent & 0x10) != 0;
  const std::uint16_t styles = GetWord(10);
  const std::uint16_t sides = GetWord(12);
  const std::uint32_t topBottom = GetCardinal(14);
  const std::uint16_t pattern = GetWord(18);
  // Border colour indexes are lowered by 7 and floored at 1, so indexes 0-8 all read back as
  // position 1.
  const auto border = [](std::uint32_t index) { return std::max<std::int32_t>(static_cast<std::int32_t>(index) - 7, 1); };
  f.Left = {styles & 0x0F, border(sides & 0x7F)};
  f.Right = {(styles >> 4) & 0x0F, border((sides >> 7) & 0x7F)};
  f.Top = {(styles >> 8) & 0x0F, border(topBottom & 0x7F)};
  f.Bottom = {(styles >> 12) & 0x0F, border((topBottom >> 7) & 0x7F)};
  f.Diagonal = {static_cast<std::int32_t>((topBottom >> 21) & 0x0F), border((topBottom >> 14) & 0x7F)};
  f.DiagonalKind = static_cast<std::uint8_t>(sides >> 14);
  // The 6-bit pattern field plus 1; 0 reads back as 1, no fill.
  f.FillPattern = static_cast<std::int32_t>(topBottom >> 26) + 1;
  // Pattern colours have no floor, so index 0 reads back as -7.
  f.PatternFgColor = static_cast<std::int32_t>(pattern & 0x7F) - 7;
  f.PatternBgColor = static_cast<std::int32_t>((pattern >> 7) & 0x7F) - 7;
  return f;
}

// ---- lists ----

std::size_t TFontRecordList::PositionOf(std::uint16_t fontIndex) const {
  // Indexes 0-3 are positions 0-3, and larger indexes are one lower, so 5 is position 4 and 4 also
  // gives position 3. A position past the list gives 0.
  const std::size_t position = fontIndex < 4 ? fontIndex : static_cast<std::size_t>(fontIndex) - 1;
  return position < Count() ? position : 0;
}

void TFormatRecordList::Add(std::unique_ptr<TFormatRecord> record) {
  // The new record may break the order, so the next lookup sorts again.
  m_sorted = false;
  TTypedRecordList::Add(std::move(record));
}

void TFormatRecordList::Sort() {
  // A stable sort keeps records with equal indexes in the order they were added, so the search
  // finds the earliest one.
  std::stable_sort(m_items.begin(), m_items.end(), [](const auto& a, const auto& b) {
    return static_cast<const TFormatRecord&>(*a).FormatIndex() < static_cast<const TFormatRecord&>(*b).FormatIndex();
  });
  m_sorted = true;
}

std::string TFormatRecordList::GetFormat(std::uint16_t index, const TXlsFormatSettings& settings) {
  if (!m_sorted) {
    Sort();
  }
  // Binary search needs the sort above.
  const auto found = std::lower_bound(m_items.begin(), m_items.end(), index, [](const auto& item, std::uint16_t i) {
    return static_cast<const TFormatRecord&>(*item).FormatIndex() < i;
  });
  if (found != m_items.end() && static_cast<const TFormatRecord&>(**found).FormatIndex() == index) {
    return static_cast<const TFormatRecord&>(**found).Text();
  }
  // A missing index with no built-in text gives an empty string.
  return BuiltInFormatText(index, settings).value_or(std::string{});
}

std::int32_t TFormatRecordList::LargestIndex() {
  if (Count() == 0) {
    // FindOrAddFormat turns this -1 into 0 and then raises it to 164.
    return -1;
  }
  if (!m_sorted) {
    Sort();
  }
  // After sorting, the last record has the largest index.
  return Items(Count() - 1)->FormatIndex();
}

} // namespace foliant
