/*
 * Checks the RTF header pieces: TRTFHeader puts the font table and then the colour table into the
 * prologue, each only when it has entries. TFontTable hands out \fN codes in first-use order,
 * matching names without letter case and escaping them like text. TColorTable shares an entry
 * between colours of equal RGB after resolving system colours. Both can import a table from an RTF
 * document, and ParseRTFColor reads one colour entry.
 */
#include "rtf/TRTFHeader.h"

#include <gtest/gtest.h>

using namespace foliant;

TEST(RTFHeaderTest, EmptyTablesWriteNoGroups) {
  TRTFHeader header;
  EXPECT_EQ(header.FontTable().GetText(), "");
  EXPECT_EQ(header.ColorTable().GetText(), "");
  // With empty tables the prologue carries no table group at all.
  EXPECT_EQ(header.GetText(), "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033\\viewkind4\\uc1");
}

TEST(RTFHeaderTest, HeaderWithOneFontAndOneColour) {
  TRTFHeader header;
  // GetCode adds the font on first use and returns its control word.
  EXPECT_EQ(header.FontTable().GetCode("Tahoma"), "\\f0");
  EXPECT_EQ(header.ColorTable().GetIndex(clBlack), 0);
  EXPECT_EQ(header.GetText(), "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil Tahoma;}}"
                              "{\\colortbl \\red0\\green0\\blue0;}\\viewkind4\\uc1");
}

TEST(RTFFontTableTest, FacesAreComparedWithoutLetterCase) {
  TFontTable fonts;
  EXPECT_EQ(fonts.GetCode("Tahoma"), "\\f0");
  // A lookup in another case reuses the entry and keeps the first spelling.
  EXPECT_EQ(fonts.GetCode("tahoma"), "\\f0");
  EXPECT_EQ(fonts.GetCode("Arial"), "\\f1");
  EXPECT_EQ(fonts.IndexOf("ARIAL"), 1);
  EXPECT_EQ(fonts.IndexOf("Courier"), -1);
  EXPECT_EQ(fonts.GetText(), "{\\fonttbl{\\f0\\fnil Tahoma;}{\\f1\\fnil Arial;}}");
}

TEST(RTFFontTableTest, FaceNamesAreEscapedSoTheHeaderStaysBalanced) {
  TFontTable fonts;
  // The brace is escaped and the UTF-8 é becomes \'e9, so the header stays balanced.
  fonts.GetCode("Odd}Face\xC3\xA9");
  EXPECT_EQ(fonts.GetText(), "{\\fonttbl{\\f0\\fnil Odd\\}Face\\'e9;}}");
}

TEST(RTFColorTableTest, ColoursShareEntriesByRgbValue) {
  TColorTable colors;
  EXPECT_EQ(colors.GetIndex(clRed), 0);
  // 0x0000FF equals clRed, so red sits in the lowest byte of a colour value.
  EXPECT_EQ(colors.GetIndex(0x0000FF), 0);
  EXPECT_EQ(colors.GetIndex(clWindow), 1); // a system colour is recorded as its RGB value
  // clWindow resolves to white here, so clWhite shares its entry.
  EXPECT_EQ(colors.GetIndex(clWhite), 1);
  EXPECT_EQ(colors.Entry(1), ColorToRGB(clWindow));
  EXPECT_EQ(colors.GetIndex(clYellow), 2);
  EXPECT_EQ(colors.GetText(), "{\\colortbl \\red255\\green0\\blue0;\\red255\\green255\\blue255;"
                              "\\red255\\green255\\blue0;}");
}

TEST(RTFFontTableTest, ImportReadsFaceNamesInTableOrder) {
  struct Case {
    const char* rtf;
    std::vector<std::string> faces;
  };
  // An entry needs a blank before its name; entries without one are skipped, and an ungrouped or
  // unterminated table imports nothing.
  const Case cases[] = {
      {"{\\rtf1{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fswiss Times New Roman;}}", {"Arial", "Times New Roman"}},
      {"{\\rtf1{\\fonttbl {\\f0 Arial;}{\\f1\\fnil;}{\\f2 Verdana;}}}", {"Arial", "Verdana"}}, // no blank: skipped
      {"{\\rtf1{\\fonttbl\\f0 Arial;}}", {}},                                                  // not a group
      {"{\\rtf1 no table}", {}},
      {"{\\rtf1{\\fonttbl{\\f0 Arial;}", {}}, // unterminated
  };
  for (const Case& c : cases) {
    TFontTable fonts;
    fonts.ImportFontTable(c.rtf);
    std::vector<std::string> faces;
    for (int i = 0; i < fonts.Count(); ++i)
      faces.push_back(fonts.FaceName(i));
    EXPECT_EQ(faces, c.faces) << c.rtf;
  }
}

TEST(RTFColorTableTest, ImportKeepsTheDocumentNumbering) {
  TColorTable colors;
  // The leading ";" imports as automatic entry 0 (black), so the source's \cfN indexes stay valid.
  colors.ImportColorTable("{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}");
  ASSERT_EQ(colors.Count(), 3);
  EXPECT_EQ(colors.Entry(0), clBlack); // the automatic colour
  EXPECT_EQ(colors.Entry(1), clBlack);
  EXPECT_EQ(colors.Entry(2), clRed);

  TColorTable none;
  none.ImportColorTable("{\\rtf1 plain}");
  EXPECT_EQ(none.Count(), 0);
}

TEST(RTFColorTableTest, ParseEntryComponents) {
  EXPECT_EQ(ParseRTFColor("\\red1\\green2\\blue3;"), makeColor(1, 2, 3));
  EXPECT_EQ(ParseRTFColor("\\blue255;"), clBlue);
  // Missing or digitless components count as 0; an oversized number is clamped to 255.
  EXPECT_EQ(ParseRTFColor("\\red\\green;"), clBlack);
  EXPECT_EQ(ParseRTFColor("\\red99999999999;"), makeColor(255, 0, 0)); // clamped, no overflow
}
