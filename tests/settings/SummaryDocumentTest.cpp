/*
 * Checks the summary's colour helpers and SummaryDocument, the model the settings summary is built
 * from. ColorLuminance and ColorDisplayName are tested as free functions. SummaryDocument is
 * driven through AppendSummaryLine, appendPlain and PaintColorSample, then read back through
 * lines(), whose font colours, backgrounds and samples must match the readability and sample
 * rules. FileUrl's percent-encoding is checked last.
 */
#include "settings/SummaryColors.h"
#include "settings/SummaryDocument.h"

#include <gtest/gtest.h>

using namespace foliant;

// Higher values are darker: white gives 0, black gives 1, and each pure primary gives one minus
// its own luma weight.
TEST(SummaryColors, LuminanceRunsFromWhiteToBlackWithTheLumaWeights) {
  EXPECT_DOUBLE_EQ(ColorLuminance(clWhite), 0.0);
  EXPECT_DOUBLE_EQ(ColorLuminance(clBlack), 1.0);
  EXPECT_NEAR(ColorLuminance(clRed), 1 - 0.299, 1e-12);  // red is the lowest byte
  EXPECT_NEAR(ColorLuminance(clLime), 1 - 0.587, 1e-12);
  EXPECT_NEAR(ColorLuminance(clBlue), 1 - 0.114, 1e-12);
  // Navy's only byte is blue at 128, so only that share of the blue weight counts: 1 - 0.114 * 128
  // / 255.
  EXPECT_NEAR(ColorLuminance(clNavy), 1 - 0.114 * 128 / 255, 1e-12);
  // System colours are taken by their bytes: clWindow ($FF000005) counts as almost black.
  EXPECT_NEAR(ColorLuminance(clWindow), 1 - 0.299 * 5 / 255, 1e-12);
}

TEST(SummaryColors, NamesStandardAndSystemColoursAndShowsOthersInHex) {
  // Unnamed values show as their eight hex digits with the first one dropped, as 0x00563412 gives
  // "0563412"; systemColor(40) has no name, so it shows the same way.
  const std::vector<std::pair<TColor, std::string>> cases = {
      {clWhite, "White"},     {clBlack, "Black"},   {clNavy, "Navy"},       {clFuchsia, "Fuchsia"},
      {0xC0DCC0, "MoneyGreen"}, {clBtnFace, "BtnFace"}, {clWindow, "Window"}, {systemColor(29), "MenuBar"},
      {clNone, "None"},       {clDefault, "Default"}, {0x00563412, "0563412"}, {0x00ABCDEF, "0ABCDEF"},
      {systemColor(40), "F000028"}};
  for (const auto& [color, name] : cases)
    EXPECT_EQ(ColorDisplayName(color), name) << std::hex << color;
}

// White (luminance 0) and 0xFEFEFE become black, while yellow, at 1 - 0.299 - 0.587 = 0.114, keeps
// its colour. With a background the choice follows that background, so white stays on maroon but
// turns black on silver.
TEST(SummaryDocument, ALightFontOnTheWhiteViewBecomesReadable) {
  SummaryDocument doc;
  doc.AppendSummaryLine("navy", SummaryStyle::Underline, clNone, clNavy);
  doc.AppendSummaryLine("white", SummaryStyle::Regular, clNone, clWhite);
  doc.AppendSummaryLine("almost white", SummaryStyle::Regular, clNone, 0xFEFEFE);
  doc.AppendSummaryLine("yellow", SummaryStyle::Regular, clNone, clYellow);
  doc.AppendSummaryLine("white on dark", SummaryStyle::Regular, clMaroon, clWhite);
  doc.AppendSummaryLine("white on light", SummaryStyle::BoldUnderline, clSilver, clWhite);
  const std::vector<SummaryLine>& lines = doc.lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].fontColor, clNavy);
  EXPECT_EQ(lines[0].style, SummaryStyle::Underline);
  // A clNone background reads as false here: the line carries no background.
  EXPECT_FALSE(lines[0].background);
  EXPECT_EQ(lines[1].fontColor, clBlack);
  EXPECT_EQ(lines[2].fontColor, clBlack);
  EXPECT_EQ(lines[3].fontColor, clYellow);
  EXPECT_EQ(lines[4].fontColor, clWhite);
  EXPECT_EQ(lines[4].background, clMaroon);
  EXPECT_EQ(lines[5].fontColor, clBlack);
  EXPECT_EQ(lines[5].background, clSilver);

  // A view with a white background in RGB makes every colour but black too light.
  SummaryDocument onWhite(clWhite);
  onWhite.AppendSummaryLine("navy", SummaryStyle::Regular, clNone, clNavy);
  EXPECT_EQ(onWhite.lines()[0].fontColor, clBlack);
}

TEST(SummaryDocument, ColourSamplesMarkEveryOccurrenceInTheLastLineOnly) {
  SummaryDocument doc;
  doc.appendPlain("Red first line");
  doc.appendPlain(" Background Color:  Red and Red");
  doc.PaintColorSample("Red", clRed, clBlack);
  // The first line also contains "Red" but gets no sample, because painting looks only at the last
  // line.
  EXPECT_TRUE(doc.lines()[0].samples.empty());
  ASSERT_EQ(doc.lines()[1].samples.size(), 2u);
  // Samples are {offset, length} in the line's text: the first "Red" starts at 20 and the second
  // at 28, each 3 long.
  EXPECT_EQ(doc.lines()[1].samples[0], (SummarySample {{20, 3}, clRed, clBlack}));
  EXPECT_EQ(doc.lines()[1].samples[1], (SummarySample {{28, 3}, clRed, clBlack}));

  // Text in the background's own colour is white on dark and black on light samples.
  for (const auto& [background, expected] :
       {std::pair {clNavy, clWhite}, std::pair {clMaroon, clWhite}, std::pair {clYellow, clBlack},
        std::pair {clWhite, clBlack}, std::pair {clSilver, clBlack}}) {
    doc.appendPlain("x");
    doc.PaintColorSample("x", background, background);
    // Each pass appends a fresh line, so back() holds just that pass's one sample.
    ASSERT_EQ(doc.lines().back().samples.size(), 1u);
    EXPECT_EQ(doc.lines().back().samples[0].fontColor, expected) << std::hex << background;
  }
  // Empty text, and text not found in the last line, add no sample, so the last pass's single
  // sample remains.
  doc.PaintColorSample("", clRed, clRed);
  doc.PaintColorSample("absent", clRed, clRed);
  EXPECT_EQ(doc.lines().back().samples.size(), 1u);
}

TEST(SummaryDocument, FileUrlsEncodeEverythingButPlainCharacters) {
  // Space, '#', '?' and '%' are percent-encoded while '/' is kept; each UTF-8 byte of the
  // non-ASCII letters is encoded on its own, and '-', '_', '.' and '~' pass through unchanged.
  EXPECT_EQ(FileUrl("/home/user/My Files/#1?x%"), "file:///home/user/My%20Files/%231%3Fx%25");
  EXPECT_EQ(FileUrl("/data/Gr\xC3\xBC\xC3\x9F""e"), "file:///data/Gr%C3%BC%C3%9Fe");
  EXPECT_EQ(FileUrl("/a-b_c.d~e"), "file:///a-b_c.d~e");
}
