/*
 * Checks the HTML-to-RTF conversion against fixed bodies for formatting tags, character
 * references, font tags, anchors, bullet lists and image-list pictures, and checks the colour and
 * number helpers. It also compares the one-pass reference decoding and hash-tag unwrapping with
 * slow reference versions on random input. Finally it feeds random broken markup to the engine and
 * requires that every document stays balanced and made of printable ASCII and line ends.
 */
#include "rtf/HTMLToRTF.h"
#include "rtf/RasterImageList.h"
#include "rtf/TRTFEngine.h"

#include "RTFTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

using namespace foliant;
using namespace foliant::rtftest;

namespace {

// A fresh engine per call, so the colour and font tables start empty and each expected body stands
// alone.
std::string converted(std::string_view html) {
  TRTFEngine rtf;
  rtf.AddHTML(html);
  return BodyOf(rtf);
}

// The conversion's first two steps as the dialect defines them: passes of "first
// occurrence" replacements until nothing changes.
std::string referenceCharacterReferences(std::string text) {
  // Names match in any case. Each pass replaces the first occurrence of each name and passes
  // repeat until none changes, so output is decoded again: "&amp;amp;" becomes "&amp;" and then
  // "&".
  const std::pair<std::string, std::string> refs[] = {{"&amp;", "&"}, {"&quot;", "\""}, {"&reg;", "\xC2\xAE"}};
  for (bool changed = true; changed;) {
    changed = false;
    for (const auto& [name, value] : refs) {
      std::string upper = text;
      // Uppercasing byte by byte keeps the length, so an index found in `upper` is the same index
      // in `text`.
      std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
      std::string upperName = name;
      std::transform(upperName.begin(), upperName.end(), upperName.begin(), [](unsigned char c) { return std::toupper(c); });
      const std::size_t at = upper.find(upperName);
      if (at != std::string::npos) {
        text.replace(at, name.size(), value);
        changed = true;
      }
    }
  }
  return text;
}

// Each "<#" loses its "<", along with the first ">" after it. The search restarts from the front,
// so a pair formed by the removal is unwrapped too: "<<#x>>" gives "<#x>" and then "#x".
std::string referenceHashTags(std::string text) {
  for (std::size_t at; (at = text.find("<#")) != std::string::npos;) {
    text.erase(at, 1);
    const std::size_t close = text.find('>', at);
    if (close != std::string::npos)
      text.erase(close, 1);
  }
  return text;
}

// Each draw advances `seed`, so the same starting seed always yields the same text.
std::string randomText(unsigned& seed, std::string_view alphabet, int length) {
  std::string text;
  for (int i = 0; i < length; ++i)
    text += alphabet[NextRandom(seed, alphabet.size())];
  return text;
}

} // namespace

TEST(HTMLToRTFTest, FormattingAndText) {
  struct Case {
    const char* html;
    const char* rtf;
  };
  // "3 < 4" and "x<" show that a "<" with no ">" drops the rest of the text, and "x<>y" that an
  // empty tag is dropped.
  const Case cases[] = {
      {"<B>Total</B>", "\\b Total\\b0"},
      {"a\r\nb", " a\\par b"},
      {"<I>i</I><U>u</U><S>s</S>", "\\i i\\i0\\ul u\\ulnone\\strike s\\strike0"},
      {"x &amp; y", " x & y"},
      {"a&nbsp;b &lt;c&gt; &AMP;lt;", " a b <c> <"},
      {"&quot;&sect;&copy;&euro;", " \"\\'a7\\'a9\\'80"},
      {"3 < 4", " 3 "},
      {"<#Name>", " #Name"},
      {"<P>para</P><H1>h</H1><SUB>s</SUB>", " parahs\\strike0"}, // layout tags are dropped; any end of S
      {"a{b}\\c", " a\\{b\\}\\\\c"},
      {"<Z>hidden<B>still</Z>shown", "\\b shown"}, // tags inside hidden text still work
      {"<BODY BGCOLOR=\"red\">x</BODY>", " x\\b0"},
      {"x<", " x"},
      {"x<>y", " xy"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(converted(c.html), c.rtf) << c.html;
}

TEST(HTMLToRTFTest, FontTagSetsFaceColourAndSizeAndItsEndRestoresTheDefault) {
  EXPECT_EQ(converted("<FONT FACE=\"Courier\" COLOR=\"clRed\" SIZE=\"5\">x</FONT>y"),
            "\\f0\\cf0\\fs32 x\\f1\\cf1\\fs20 y");
  struct Case {
    const char* tag;
    const char* words;
  };
  // A size far past the int range saturates at the int maximum rather than wrapping, and BGCOLOR
  // writes nothing.
  const Case cases[] = {
      {"<FONT SIZE=\"3\">", "\\fs24"},      {"<FONT SIZE=3>", "\\fs24"},        {"<FONT SIZE=\"12\">", "\\fs24"},
      {"<FONT SIZE=\"7\">", "\\fs14"},      {"<FONT SIZE=1>", "\\fs16"},        {"<FONT COLOR=\"#FF0000\">", "\\cf0"},
      {"<FONT BGCOLOR=\"#00FF00\">", ""},   {"<FONT SIZE=\"99999999999\">", "\\fs2147483647"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(converted(c.tag), c.words) << c.tag;

  // Hex and "cl" names both fill colour entry 0. A bare "red" is not a known name and yields
  // black.
  for (const char* red : {"<FONT COLOR=\"#FF0000\">", "<FONT COLOR=\"clRed\">"}) {
    TRTFEngine rtf;
    rtf.AddHTML(red);
    EXPECT_EQ(rtf.Header().ColorTable().Entry(0), clRed) << red;
  }
  TRTFEngine black;
  black.AddHTML("<FONT COLOR=\"red\">");
  EXPECT_EQ(black.Header().ColorTable().Entry(0), clBlack);
}

TEST(HTMLToRTFTest, ColourNamesAndNumbers) {
  EXPECT_EQ(ColorNameToColor("clred"), clRed);
  EXPECT_EQ(ColorNameToColor("clmaroon"), clMaroon);
  EXPECT_EQ(ColorNameToColor("clbackground"), systemColor(1));
  EXPECT_EQ(ColorNameToColor("clwindow"), clWindow);
  EXPECT_EQ(ColorNameToColor("clinfobk"), clInfoBk);
  // Matching is exact, so only the lowercase form of a name is found.
  EXPECT_EQ(ColorNameToColor("clRed"), clBlack); // compared exactly
  EXPECT_EQ(HexColorToColor("#102030"), makeColor(0x10, 0x20, 0x30));
  // A short hex string leaves the missing channel at 0, and a channel with bad digits also reads
  // as 0.
  EXPECT_EQ(HexColorToColor("#10203"), makeColor(0x10, 0x20, 0));
  EXPECT_EQ(HexColorToColor("#GG2030"), makeColor(0, 0x20, 0x30));
  EXPECT_EQ(RTFStrToInt("  42px"), 42);
  EXPECT_EQ(RTFStrToInt("x1"), 0);
  EXPECT_EQ(RTFStrToInt(""), 0);
}

TEST(HTMLToRTFTest, AnchorBecomesOneHyperlinkField) {
  TRTFEngine rtf;
  // The second "</A>" comes after the anchor has closed, so it adds nothing to the one field.
  rtf.AddHTML("<A HREF=\"http://Example.com/Page\">site</A> more</A>");
  const std::string body = BodyOf(rtf);
  EXPECT_EQ(body, "{\\field{\\*\\fldinst {\\rtlch \\af0\\afs20\\ltrch \\f0\\fs20  HYPERLINK \"http://Example.com/Page\" }}"
                  "{\\fldrslt {\\rtlch \\af0\\afs20 \\ltrch \\f0\\fs20\\ul\\cf0 site}}}\\f0\\cf1\\fs20  more");
  EXPECT_EQ(rtf.Header().ColorTable().Entry(0), clBlue);
  EXPECT_EQ(converted("</A>x"), " x"); // no open anchor: nothing
}

TEST(HTMLToRTFTest, BulletList) {
  EXPECT_EQ(converted("<UL><LI>one<LI>two</UL>"),
            "\\pard{\\pntext\\f0\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'B7}}\\ltrpar\\fi-720\\li720 one"
            "\\par {\\pntext\\f0\\'B7\\tab}two\\par\\pard\\ltrpar");
  EXPECT_EQ(converted("<U>u</UX>"), "\\ul u\\ulnone"); // no list open: the end of underline
}

TEST(HTMLToRTFTest, ImageListPictures) {
  RasterImageList images(16, 16);
  images.Add(RasterImage(16, 16, 0xFF000000));
  images.Add(RasterImage(8, 8, 0xFFFF0000));
  TRTFEngine rtf;
  rtf.SetImageList(&images);
  rtf.AddHTML("<IMG SRC=\"idx:1\" WIDTH=\"5\">");
  // Image indexes start at 1 here, so "idx:1" picks the first image added.
  EXPECT_NE(BodyOf(rtf).find("\\picw405\\pich405"), std::string::npos);
  const std::size_t size = rtf.BodySize();
  rtf.AddHTML("<IMG SRC=\"IDX:2\"><IMG SRC=\"c:\\pic.bmp\"><IMG SRC=\"IDX:99999999999\">");
  // An unchanged body size shows that none of these three tags writes anything.
  EXPECT_EQ(rtf.BodySize(), size);
  EXPECT_EQ(converted("<IMG SRC=\"IDX:0\">"), ""); // no image list
}

TEST(HTMLToRTFTest, OnePassStepsMatchTheirDefinitions) {
  unsigned seed = 7;
  // Input lengths come from the seed itself, up to 29 and 19 characters, and ASSERT stops at the
  // first mismatch and prints its input.
  for (int round = 0; round < 4000; ++round) {
    const std::string refs = randomText(seed, "&amp;AMquotreg;x", static_cast<int>(seed % 30));
    ASSERT_EQ(DecodeHTMLCharacterReferences(refs), referenceCharacterReferences(refs)) << refs;
    const std::string tags = randomText(seed, "<#>x", static_cast<int>(seed % 20));
    ASSERT_EQ(UnwrapHashTags(tags), referenceHashTags(tags)) << tags;
  }
}

TEST(HTMLToRTFTest, BrokenMarkupNeverBreaksTheDocument) {
  const std::string pieces[] = {"<", ">", "</", "<B>", "</B", "<A HREF=\"", "\"", "</A>", "<FONT SIZE=", "<FONT COLOR=\"#",
                                "<FONT FACE=\"{\\", "</FONT>", "<IMG SRC=\"IDX:", "&amp;", "&", ";", "<#", "<UL>", "<LI>",
                                "</UL>", "</LI>", "<Z>", "</Z>", "\r\n", "x", "\xC3\xA9", "\xF0\x9F", "{", "}", "\\", "<BR>",
                                "<U", "<I", "<S>", "1", " "};
  RasterImageList images(4, 4);
  images.Add(RasterImage(4, 4, 0xFF00FF00));
  unsigned seed = 99;
  for (int round = 0; round < 5000; ++round) {
    std::string html;
    const std::size_t count = NextRandom(seed, 40);
    for (std::size_t i = 0; i < count; ++i)
      html += pieces[NextRandom(seed, std::size(pieces))];
    TRTFEngine rtf;
    rtf.SetImageList(&images);
    rtf.AddHTML(html);
    // Closes any list still open, so an unended "<UL>" cannot leave the document unbalanced.
    rtf.EndBullets();
    const std::string document = rtf.GetDocument();
    ASSERT_TRUE(IsBalanced(document)) << html;
    // Non-ASCII input bytes must reach the document escaped, since a plain char at or above 0x80
    // fails this range.
    for (const char c : document)
      ASSERT_TRUE((c >= 0x20 && c < 0x7F) || c == '\r' || c == '\n') << html;
  }
}
