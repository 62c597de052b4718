// Right-to-left and complex-script lines: visual order, shaped glyphs, and measuring that
// agrees with what is drawn.
#include "TestFonts.h"

#include "platform/base/Utf16.h"
#include "platform/gfx/FontLibrary.h"
#include "platform/gfx/SizedFont.h"
#include "platform/gfx/TextShaping.h"

#include <gtest/gtest.h>

#include <numeric>

namespace foliant {
namespace {

const FontFace& liberationSans() { return FontLibrary::instance().resolve("Arial", 400, false); }

TEST(TextShaping, OnlyRightToLeftAndComplexScriptsNeedShaping) {
  struct Case {
    std::u16string text;
    bool needed;
  };
  const Case cases[] = {
      {u"report-2024.xlsx", false},
      {u"\u00C9t\u00E9 na\u00EFve \u00DF", false},           // accented Latin
      {u"\u0416\u0443\u0440\u043D\u0430\u043B.txt", false},  // Cyrillic
      {u"\u0395\u03BB\u03BB\u03AC\u03B4\u03B1", false},      // Greek
      {u"\u6587\u4EF6 \u2019quoted\u2019 \u2013", false},     // Han, curly quotes, dash
      {u"\U0001F600.png", false},                            // an emoji
      {u"\u05E2\u05D1\u05E8\u05D9\u05EA.txt", true},         // Hebrew
      {u"\u0645\u0644\u0641.txt", true},                     // Arabic
      {u"\u0710\u0712", true},                               // Syriac
      {u"\u078B\u07A8", true},                               // Thaana
      {u"\u07CA\u07CB", true},                               // N'Ko
      {u"\u0915\u093F", true},                               // Devanagari: the vowel sign goes first
      {u"abc\u200Fdef", true},                               // a right-to-left mark
      {u"Cafe\u0301.txt", true},                             // a combining accent, placed over its letter
      {u"\u0416\u0301", true},                               // over a Cyrillic letter too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(utf16ToUtf8(c.text));
    EXPECT_EQ(needsShaping(c.text), c.needed);
    EXPECT_EQ(shapeLine(c.text, false, liberationSans()).has_value(), c.needed);
  }
}

TEST(TextShaping, RightToLeftRunsComeInVisualOrder) {
  const FontFace& face = liberationSans();
  const std::u16string hebrew = u"\u05E2\u05D1\u05E8\u05D9\u05EA.txt";  // עברית.txt
  const auto items = shapeLine(hebrew, false, face);
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 2u);
  // The Hebrew word first (leftmost), its last letter leftmost; then ".txt" as characters.
  const TextItem& word = (*items)[0];
  EXPECT_TRUE(word.shaped());
  EXPECT_TRUE(word.rightToLeft);
  EXPECT_EQ(word.face, &face);
  EXPECT_EQ(word.start, 0u);
  EXPECT_EQ(word.end, 5u);
  std::vector<std::uint16_t> glyphs;
  for (const ShapedGlyph& g : word.glyphs) glyphs.push_back(g.glyph);
  EXPECT_EQ(glyphs, (std::vector<std::uint16_t>{face.glyphIndex(U'\u05EA'), face.glyphIndex(U'\u05D9'),
                                                face.glyphIndex(U'\u05E8'), face.glyphIndex(U'\u05D1'),
                                                face.glyphIndex(U'\u05E2')}));
  const std::vector<ShapedCluster> clusters = clustersOf(word);
  ASSERT_EQ(clusters.size(), 5u);
  EXPECT_EQ(clusters.front().start, 4u);
  EXPECT_EQ(clusters.front().end, 5u);
  EXPECT_EQ(clusters.back().start, 0u);
  const TextItem& extension = (*items)[1];
  EXPECT_FALSE(extension.shaped());
  EXPECT_EQ(extension.start, 5u);
  EXPECT_EQ(extension.end, 9u);

  // In a right-to-left paragraph the dot belongs to the word, and "txt" goes to its left.
  const auto rtl = shapeLine(hebrew, true, face);
  ASSERT_TRUE(rtl);
  ASSERT_EQ(rtl->size(), 2u);
  EXPECT_EQ((*rtl)[0].start, 6u);
  EXPECT_EQ((*rtl)[1].start, 0u);
  EXPECT_EQ((*rtl)[1].end, 6u);
}

TEST(TextShaping, ArabicJoinsInTheFaceThatHasIt) {
  // Liberation Sans has no Arabic: the word is shaped in the fallback face, in its joined
  // (contextual) forms rather than the letters' own glyphs.
  const FontFace& face = liberationSans();
  const std::u16string arabic = u"\u0645\u0644\u0641";  // ملف
  ASSERT_FALSE(face.hasChar(U'\u0645'));
  const auto items = shapeLine(arabic, false, face);
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 1u);
  const TextItem& word = items->front();
  ASSERT_TRUE(word.shaped());
  ASSERT_NE(word.face, &face);
  EXPECT_TRUE(word.face->hasChar(U'\u0645'));
  ASSERT_EQ(word.glyphs.size(), 3u);
  EXPECT_NE(word.glyphs.back().glyph, word.face->glyphIndex(U'\u0645')) << "initial form of meem";
  EXPECT_NE(word.glyphs.front().glyph, word.face->glyphIndex(U'\u0641')) << "final form of feh";
  // A caller's fallback decides the face.
  const FontFace& other = FontLibrary::instance().resolve("DejaVu Sans", 400, false);
  const auto chosen = shapeLine(arabic, false, face, [&](std::u32string_view) { return &other; });
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->front().face, &other);
}

// Each syllable is shaped in one face that has all of it: marks shaped in another face
// than their base stand apart on dotted circles.
TEST(TextShaping, SyllablesOfEveryScriptAreShapedWithoutDottedCircles) {
  const FontFace& face = liberationSans();
  const std::u16string names[] = {
      u"தமிழ் கோப்பு", u"বাংলা ফাইল", u"മലയാളം ഫയൽ", u"हिन्दी फ़ाइल", u"ગુજરાતી ફાઇલ",
      u"ਪੰਜਾਬੀ ਫ਼ਾਈਲ", u"తెలుగు ఫైల్", u"ಕನ್ನಡ ಕಡತ", u"සිංහල ගොනුව", u"ឯកសារ ខ្មែរ",
      u"ພາສາລາວ ແຟ້ມ", u"မြန်မာ ဖိုင်", u"བོད་ཡིག ཡིག་ཆ", u"ภาษาไทย ไฟล์", u"ക്‍ ന്‍ മലയാളം"};
  for (const std::u16string& name : names) {
    SCOPED_TRACE(utf16ToUtf8(name));
    const auto items = shapeLine(name, false, face);
    ASSERT_TRUE(items);
    for (const TextItem& item : *items) {
      ASSERT_TRUE(item.shaped());
      const std::uint16_t dottedCircle = item.face->glyphIndex(U'\u25CC');
      for (const ShapedGlyph& g : item.glyphs) {
        EXPECT_NE(g.glyph, 0) << "a character the face lacks";
        if (dottedCircle != 0) {
          EXPECT_NE(g.glyph, dottedCircle) << "a mark apart from its base";
        }
      }
    }
  }
}

// Joiners, direction marks and overrides, and variation selectors draw nothing and take no
// room, whichever face draws the text around them.
TEST(TextShaping, DefaultIgnorableCharactersDrawNothing) {
  const SizedFont f = SizedFont::fromLogFont(testing::arial(-100));
  const std::u16string invisible[] = {u"\u200D", u"\u200C", u"\u200E", u"\u200F", u"\u202A", u"\u202B",
                                      u"\u202C", u"\u202D", u"\u2066", u"\u2067", u"\u2068", u"\u2069",
                                      u"\uFE0F", u"\uFE00", u"\U000E0101"};
  for (const std::u16string& mark : invisible) {
    SCOPED_TRACE(utf16ToUtf8(mark));
    const std::u16string latin = u"n" + mark + u"n";
    EXPECT_EQ(f.textWidth(std::u16string_view(latin)), f.textWidth(std::u16string_view(u"nn")));
    for (const std::u16string& text : {latin, u"\u0646" + mark + u"\u0646"}) {
      const auto items = shapeLine(text, false, f.face());
      ASSERT_TRUE(items);
      std::size_t glyphs = 0;
      for (const TextItem& item : *items) glyphs += item.shaped() ? item.glyphs.size() : item.end - item.start;
      EXPECT_EQ(glyphs, 2u);
    }
  }
}

TEST(TextShaping, ShapedLinesAreMeasuredAsShaped) {
  const SizedFont f = SizedFont::fromLogFont(testing::arial(-100));
  // Lam and alef make one ligature glyph, narrower than the two letters apart.
  const std::u16string lamAlef = u"\u0644\u0627";
  const int apart = f.textWidth(std::u16string_view(u"\u0644")) + f.textWidth(std::u16string_view(u"\u0627"));
  const int shaped = f.textWidth(std::u16string_view(lamAlef));
  EXPECT_LT(shaped, apart);

  for (const std::u16string& text : {lamAlef, std::u16string(u"\u05E2\u05D1\u05E8\u05D9\u05EA.txt"),
                                    std::u16string(u"a \u0645\u0644\u0641 \u062C\u062F\u064A\u062F b")}) {
    SCOPED_TRACE(utf16ToUtf8(text));
    const std::string utf8 = utf16ToUtf8(text);
    const int width = f.textWidth(std::u16string_view(text));
    EXPECT_EQ(f.textWidth(std::string_view(utf8)), width);
    std::vector<int> dx;
    f.advances(text, dx);
    EXPECT_EQ(std::accumulate(dx.begin(), dx.end(), 0), width);
    EXPECT_EQ(f.fitCount(text, width), static_cast<int>(text.size()));
    EXPECT_EQ(f.fitBytes(utf8, width), utf8.size());
    EXPECT_LT(f.fitBytes(utf8, width - 1), utf8.size());
  }
}

} // namespace
} // namespace foliant
