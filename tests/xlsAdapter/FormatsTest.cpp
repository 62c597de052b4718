// Fonts, number formats, XFs and the palette.

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/formats/BuiltInFormats.h"
#include "xlsAdapter/formats/FormatLookup.h"
#include "xlsAdapter/formats/FormatRecords.h"
#include "xlsAdapter/formats/PaletteRecord.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

// Heights are kept in twentieths of a point, so Arial(10) gets Height 200.
TXlsFont Arial(std::uint16_t points) {
  TXlsFont font;
  font.Name = "Arial";
  font.Height = static_cast<std::uint16_t>(points * 20);
  return font;
}

// Font index 4 is never handed out. The three 20–22 point fonts take indexes 0–2, 10 points takes
// 3, and 12 points jumps to 5. The list then holds 8 fonts, and index 5 sits at position 4. An
// index that is not present, such as 99, gives position 0.
TEST(XlsFonts, IndexFourDoesNotExist) {
  TFontRecordList fonts;
  for (int i = 0; i < 3; ++i) {
    fonts.Add(TFontRecord::CreateFromFont(Arial(static_cast<std::uint16_t>(20 + i))));
  }
  std::vector<std::uint16_t> indexes;
  for (const std::uint16_t points : {10, 12, 14, 16, 18}) {
    indexes.push_back(FindOrAddFont(fonts, Arial(points)));
  }
  EXPECT_EQ(indexes, (std::vector<std::uint16_t>{3, 5, 6, 7, 8}));
  EXPECT_EQ(FindOrAddFont(fonts, Arial(12)), 5);  // the same font is not added twice
  EXPECT_EQ(fonts.Count(), 8u);
  EXPECT_EQ(fonts.PositionOf(5), 4u);
  EXPECT_EQ(fonts.PositionOf(99), 0u);
}

// Every field set here, including the non-Latin name, must come back unchanged through the
// record's bytes.
TEST(XlsFonts, DescriptionRoundTrips) {
  TXlsFont font;
  font.Name = "DejaVu Sans \u00C9";
  font.Height = 230;
  font.ColorIndex = 3;
  font.Style = xfsBold | xfsItalic | xfsStrikeOut | xfsSubscript;
  font.Underline = xuDoubleAccounting;
  font.Family = 2;
  font.CharSet = 204;
  const auto record = TFontRecord::CreateFromFont(font);
  EXPECT_EQ(record->GetWord(4), 10);   // colour index = position + 7
  EXPECT_EQ(record->GetWord(6), 700);  // bold
  EXPECT_EQ(record->GetWord(8), 2);    // subscript
  EXPECT_EQ(record->GetByte(10), 0x22);
  EXPECT_EQ(record->GetFont(), font);
}

// Texts that match built-in formats return the built-in number and add no record. An empty text
// gives 0. A new user text gets kFirstUserFormat. Once a record numbered 170 exists, the next new
// text gets 171. A text added earlier is found again under its old number.
TEST(XlsNumberFormats, BuiltInsUserFormatsAndLocaleDates) {
  TFormatRecordList formats;
  EXPECT_EQ(FindOrAddFormat(formats, "0.00%"), 10);
  EXPECT_EQ(FindOrAddFormat(formats, ""), 0);
  EXPECT_EQ(formats.Count(), 0u);
  EXPECT_EQ(FindOrAddFormat(formats, "0.000"), kFirstUserFormat);
  formats.Add(TFormatRecord::CreateFromText("#,##0.0", 170));
  EXPECT_EQ(FindOrAddFormat(formats, "0.0000"), 171);
  EXPECT_EQ(FindOrAddFormat(formats, "0.000"), kFirstUserFormat);
  EXPECT_EQ(formats.GetFormat(170), "#,##0.0");
  EXPECT_EQ(formats.GetFormat(49), "@");
  EXPECT_EQ(formats.GetFormat(30), "");

  // Built-ins 14 and 22 follow the locale's short date order and use DateSeparator. With the
  // "yyyy-MM-dd" pattern the '-' becomes '.'. A pattern it cannot read, such as "gg", falls back
  // to month/day/year.
  TXlsFormatSettings german = TXlsFormatSettings::CLocale();
  german.DateSeparator = ".";
  german.ShortDateFormat = "dd.MM.yyyy";
  EXPECT_EQ(BuiltInFormatText(14, german), "dd.mm.YYYY");
  EXPECT_EQ(BuiltInFormatText(22, german), "dd.mm.YYYY hh:mm");
  german.ShortDateFormat = "yyyy-MM-dd";
  EXPECT_EQ(BuiltInFormatText(14, german), "YYYY.mm.dd");
  german.ShortDateFormat = "gg";
  EXPECT_EQ(BuiltInFormatText(14, german), "mm/dd/YYYY");
}

TEST(XlsCellFormats, BordersClampAndEqualDescriptionsShareAnXf) {
  TFontRecordList fonts;
  TFormatRecordList formats;
  TXlsFormat format;
  format.Font = Arial(10);
  format.Left.Style = 1;
  format.Left.Color = 0;
  format.Right.Color = 60;
  format.FillPattern = 2;
  format.PatternFgColor = 5;
  format.HAlignment = 2;
  format.WrapText = true;
  format.Format = "0.00";
  const auto xf = TXFRecord::CreateFromFormat(format, fonts, formats);
  // A border colour is stored as its index plus 7 and clamped to 8..64. So 0 becomes 8 and reads
  // back as 1, and 60 becomes 64 and reads back as 57.
  EXPECT_EQ(xf->GetWord(12) & 0x7F, 8);           // colour 0 -> index 8
  EXPECT_EQ((xf->GetWord(12) >> 7) & 0x7F, 64);   // colour 60 -> index 64
  EXPECT_EQ(xf->GetWord(2), 2);
  EXPECT_EQ(xf->GetWord(8) & 0xFC00, 0xFC00);
  const TXlsFormat back = xf->GetFormat(fonts, formats);
  EXPECT_EQ(back.Left.Color, 1);
  EXPECT_EQ(back.Right.Color, 57);
  EXPECT_EQ(back.FillPattern, 2);
  EXPECT_EQ(back.PatternFgColor, 5);
  EXPECT_TRUE(back.WrapText);
  EXPECT_EQ(back.Format, "0.00");
  EXPECT_EQ(back.Font, format.Font);

  TXFRecordList xfs;
  xfs.Add(TXFRecord::CreateFromFormat(format, fonts, formats));
  // Two XFs built from the same description match, so FindXF finds the first one at 0.
  EXPECT_EQ(FindXF(xfs, *TXFRecord::CreateFromFormat(format, fonts, formats)), 0u);
  TXlsFormat red = format;
  red.Font.ColorIndex = 3;
  // Changing only the font colour gives an XF that does not match. Building it also added a second
  // font.
  const auto other = TXFRecord::CreateFromFormat(red, fonts, formats);
  EXPECT_FALSE(FindXF(xfs, *other));
  EXPECT_EQ(fonts.Count(), 2u);

  // Each slot stands for palette index minus 8, so slot 0 is index 8 and slot 4 is index 12.
  std::array<bool, 56> used{};
  GetUsedColors(xfs, fonts, used);
  EXPECT_TRUE(used[0]);   // the left border's index 8
  EXPECT_TRUE(used[4]);   // the pattern colour 5 (index 12)
  EXPECT_FALSE(used[1]);
}

TEST(XlsPalette, DefaultsAndRangeChecks) {
  // Only indexes 0–55 are valid. Both lookup and SetColor/GetColor throw with the property name
  // and the bad value.
  EXPECT_EQ(StandardPaletteColor(0), 0x000000);
  EXPECT_EQ(StandardPaletteColor(2), 0x0000FF);   // red, red in the low byte
  EXPECT_EQ(StandardPaletteColor(55), 0x333333);
  try {
    (void)StandardPaletteColor(56);
    FAIL();
  } catch (const EExcelException& e) {
    EXPECT_STREQ(e.what(), "The index \"56\" of the property \"Palette index\" is not in the range 0-55");
  }
  auto palette = TPaletteRecord::CreateStandard();
  // 226 bytes is a 2-byte count followed by 56 four-byte colours.
  EXPECT_EQ(palette->DataSize(), 226);
  palette->SetColor(3, 0x123456);
  EXPECT_EQ(palette->GetColor(3), 0x123456);
  EXPECT_THROW(palette->SetColor(56, 0), EExcelException);
  try {
    (void)palette->GetColor(-1);
    FAIL();
  } catch (const EExcelException& e) {
    EXPECT_STREQ(e.what(), "The index \"-1\" of the property \"Palette Color Index\" is not in the range 0-55");
  }
}

} // namespace
} // namespace foliant
