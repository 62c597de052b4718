/*
 * Checks MergeRTF, which takes a whole RTF document, removes its header, renumbers colour and font
 * references into the engine's own tables, keeps only some control words, escapes raw bytes and
 * keeps braces balanced. Input that is not a whole balanced document is written as escaped text
 * instead. Most checks go through merged, which writes a text first so the merged output follows
 * no pending blank.
 */
#include "rtf/TRTFEngine.h"

#include "RTFTestSupport.h"

#include <gtest/gtest.h>

using namespace foliant;
using namespace foliant::rtftest;

namespace {

// The merged text alone: a text written first leaves no pending blank.
std::string merged(std::string_view rtf) {
  TRTFEngine engine;
  engine.AddText("|");
  engine.MergeRTF(rtf);
  // The body is then " |" plus the merged text; dropping two characters leaves the merged part
  // alone.
  return BodyOf(engine).substr(2);
}

} // namespace

TEST(RTFMergeTest, RenumbersColoursIntoTheDocument) {
  TRTFEngine rtf;
  // The source's automatic entry comes first, so its \cf1 is red; red becomes the engine's entry
  // 0, hence \cf0 below.
  rtf.MergeRTF("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}\\viewkind4\\uc1"
               "\\pard\\cf1\\b Hi\\b0\\par}");
  EXPECT_EQ(BodyOf(rtf), "\\pard\\cf0\\b Hi\\b0\\par");
  EXPECT_EQ(rtf.Header().ColorTable().Count(), 1);
  EXPECT_EQ(rtf.Header().ColorTable().Entry(0), clRed);
  EXPECT_EQ(rtf.Header().FontTable().Count(), 0); // the body selects no font
}

TEST(RTFMergeTest, FontsAreRenumberedByName) {
  TRTFEngine rtf;
  rtf.Header().FontTable().GetCode("Tahoma");
  // Tahoma is entry 0 and the source's tahoma matches it, so \f1 becomes \f0 and Courier becomes
  // \f1; \f7 is absent from the source table and is dropped, and \pnf0 is renumbered to \pnf1.
  rtf.MergeRTF("{\\rtf1{\\fonttbl{\\f0\\fnil Courier;}{\\f1\\fnil tahoma;}}\\viewkind4\\uc1\\f1 a\\f0 b\\f7 c"
               "{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'B7}}}");
  EXPECT_EQ(BodyOf(rtf), "\\f0 a\\f1 bc{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}");
}

TEST(RTFMergeTest, KeepsOnlyTheAllowedWords) {
  struct Case {
    const char* body;
    const char* translated;
  };
  const Case cases[] = {
      {"\\sa200\\lang1033 x", "x"},
      {"\\fs20\\li360\\fi-360\\fi360 x", "\\fs20\\li360\\fi-360 x"},
      {"\\ql\\qc\\qr\\tab\\i\\i0\\ul\\ulnone\\strike\\strike0\\up4\\dn4\\up0\\page\\highlight0 x",
       "\\ql\\qc\\qr\\tab\\i\\i0\\ul\\ulnone\\strike\\strike0\\up4\\dn4\\up0\\page\\highlight0 x"},
      {"a\\lang1033 b", "ab"},                        // the blank only ended the dropped word
      {"\\b\\lang1033 x", "\\b x"},                   // but a kept word still gets its blank
      {"\\b\r\nx", "\\b x"},                          // a line end also ends a word
      {"\\row\\cell\\trowd\\intbl x", "x"},           // nothing that could break our table
      {"\\par\\'e9t\\'E9", "\\par\\'e9t\\'E9"},        // characters of the code page stay
      {"\\u1092?\\u-3?x", "\\u1092\\'3f\\u-3\\'3fx"},          // and Unicode characters, with our fallback
      {"\\uc2\\u1092\\'3f\\'3fx", "\\u1092\\'3fx"},        // the foreign fallback is skipped
      {"\\uc0\\u1092 x", "\\u1092\\'3fx"},
      {"a\\\\b\\{c\\}", "a\\\\b\\{c\\}"},                // escaped characters
      {"caf\xC3\xA9", "caf\\'e9"},                     // raw UTF-8 is escaped
      {"x{\\*\\generator Riched20;}y", "xy"},          // ignorable destinations are skipped
      {"x{\\pict\\wmetafile8 0102abcd}y", "xy"},        // so are pictures
      {"{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt shown}}", "{{shown}}"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(merged(std::string("{\\rtf1\\viewkind4\\uc1") + c.body + "}"), c.translated) << c.body;
}

TEST(RTFMergeTest, PardIsDroppedInsideAnOpenTable) {
  TRTFEngine rtf;
  // With a row open the merged \pard is dropped so the text stays in the cell after StartRow's
  // \pard\intbl; outside a table it is kept.
  rtf.StartTable(TRTFAlignment::Left, false);
  rtf.AddColumn(100);
  rtf.StartRow();
  rtf.MergeRTF("{\\rtf1\\viewkind4\\uc1\\pard\\b x\\b0\\par}");
  EXPECT_NE(BodyOf(rtf).find("\\pard\\intbl \\b x\\b0\\par"), std::string::npos) << BodyOf(rtf);
  EXPECT_EQ(merged("{\\rtf1\\viewkind4\\uc1\\pard x}"), "\\pard x");
}

TEST(RTFMergeTest, TextThatIsNotAWholeDocumentIsWrittenAsText) {
  struct Case {
    const char* text;
    const char* written;
  };
  // An extra closing brace, an unclosed group or an escaped last brace each make the text a
  // non-document, so it is escaped whole.
  const Case cases[] = {
      {"x{\\rtf}}}y", "x\\{\\\\rtf\\}\\}\\}y"},
      {"{\\rtf1 a}}", "\\{\\\\rtf1 a\\}\\}"},
      {"{\\rtf1 {a}", "\\{\\\\rtf1 \\{a\\}"},
      {"{\\rtf1 a\\}", "\\{\\\\rtf1 a\\\\\\}"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(merged(c.text), c.written) << c.text;
  // A document must start with {\rtf at its very first character; escaped braces do not count when
  // balancing.
  EXPECT_TRUE(TRTFEngine::IsMergeableRTF("{\\rtf1 a\\}b}"));
  EXPECT_FALSE(TRTFEngine::IsMergeableRTF(" {\\rtf1 a}"));
}

TEST(RTFMergeTest, MergedBodyStaysBalancedAndSeparatedFromNeighbours) {
  // \viewkind inside a nested group: the stripped body has an extra "}".
  const std::string odd = merged("{\\rtf1 {\\b \\viewkind4 x}}");
  EXPECT_TRUE(IsBalanced(odd)) << odd;
  // The stray closing brace left by stripping is dropped, so only x remains.
  EXPECT_EQ(odd, "x");

  TRTFEngine rtf;
  rtf.SetBold(true);
  // The merged body ends with \par, a control word, so the next text gets one blank.
  rtf.MergeRTF("{\\rtf1\\viewkind4\\uc1 Hi\\par}");
  rtf.AddText("next");
  EXPECT_EQ(BodyOf(rtf), "\\b Hi\\par next");
}

TEST(RTFMergeTest, StripHeader) {
  EXPECT_EQ(TRTFEngine::StripRTFHeader("{\\rtf1{\\fonttbl{\\f0 A;}}\\viewkind4\\uc1\\pard x\\par}"), "\\pard x\\par");
  EXPECT_EQ(TRTFEngine::StripRTFHeader("{\\rtf1\\viewkind4\\uc1 \r\n\\pard x\\par\r\n}"), "\r\n\\pard x\\par\r\n");
  EXPECT_EQ(TRTFEngine::StripRTFHeader("{\\rtf1 plain}"), "{\\rtf1 plain}");
  EXPECT_EQ(TRTFEngine::StripRTFHeader("\\viewkind4 x}"), "\\viewkind4 x}");
}

TEST(RTFMergeTest, ArbitraryInputNeverUnbalancesTheDocument) {
  const std::string pieces[] = {"{", "}", "\\", "\\'", "\\'4", "\\u", "\\u-", "\\uc9", "\\*", "\\pict ", "a", " ",
                                "\\b", "\\cf3", "\\f9", "\\viewkind4", "\\uc1", "\xC3", "\\\\", "\\{", "\r\n", "9"};
  // A fixed seed keeps the 3000 rounds repeatable; each joins 0 to 23 pieces, including cut-off
  // escapes, references past the tables and a lone high byte.
  unsigned seed = 12345;
  for (int round = 0; round < 3000; ++round) {
    std::string body = "{\\rtf1{\\fonttbl{\\f0 A;}}{\\colortbl ;\\red1\\green2\\blue3;}";
    const std::size_t count = NextRandom(seed, 24);
    for (std::size_t i = 0; i < count; ++i)
      body += pieces[NextRandom(seed, std::size(pieces))];
    body += "}";
    TRTFEngine rtf;
    rtf.MergeRTF(body);
    const std::string document = rtf.GetDocument();
    EXPECT_TRUE(IsBalanced(document)) << body;
    for (const char c : document)
      ASSERT_TRUE(c >= 0x20 && c < 0x7F) << body; // ASCII only
  }
}
