/*
 * Tests font resolution, measurement and font data through FontLibrary and SizedFont. The
 * requested Windows faces resolve to metric-compatible Liberation faces, so the expected widths
 * and metrics are those faces' design values scaled to the pixel em. Further checks cover raw
 * table access, the character map, the family list, and per-character fallback to another face.
 * The file also checks that FontTextMeasurer gives identical widths across threads and when
 * installed as the default measurer, and that UTF-8/UTF-16 conversion turns malformed input into
 * U+FFFD.
 */
#include "platform/base/Utf16.h"
#include "platform/gfx/FontLibrary.h"
#include "platform/gfx/FontTextMeasurer.h"
#include "platform/gfx/SizedFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <filesystem>
#include <thread>

namespace foliant {
namespace {

// One row of the resolution table: the requested name, weight and italic flag, with the family and
// boldness the resolved face must have.
struct ResolveCase {
  const char* requested;
  int weight;
  bool italic;
  const char* expectedFamily; // nullptr: any face will do
  bool expectBold;
};

// Known Windows faces map to their Liberation counterparts, and only weight 700 yields a bold
// face. Unknown and empty names still resolve to a real face with a file, whose family is not
// checked.
TEST(FontResolution, MetricAliasesAndMissingFaces) {
  const ResolveCase cases[] = {
      {"Arial", 400, false, "Liberation Sans", false},
      {"Arial", 700, false, "Liberation Sans", true},
      {"Times New Roman", 400, true, "Liberation Serif", false},
      {"Courier New", 400, false, "Liberation Mono", false},
      {"No Such Face 4711", 400, false, nullptr, false},
      {"", 400, false, nullptr, false},
  };
  for (const ResolveCase& c : cases) {
    SCOPED_TRACE(c.requested);
    // resolve returns a reference, which allows the identity check on cached faces at the end of
    // this test.
    const FontFace& face = FontLibrary::instance().resolve(c.requested, c.weight, c.italic);
    if (c.expectedFamily) {
      EXPECT_EQ(face.familyName(), c.expectedFamily);
    }
    EXPECT_FALSE(face.filePath().empty());
    EXPECT_EQ(face.isBold(), c.expectBold);
    EXPECT_EQ(face.isItalic(), c.italic);
    EXPECT_GT(face.metrics().unitsPerEm, 0);
  }
  // Asking twice gives the same face object.
  EXPECT_EQ(&FontLibrary::instance().resolve("arial", 400, false), &FontLibrary::instance().resolve("Arial", 400, false));
}

TEST(FontMeasurement, HelloInLiberationSans) {
  const FontFace& face = FontLibrary::instance().resolve("Liberation Sans", 400, false);
  ASSERT_EQ(face.metrics().unitsPerEm, 2048);
  // At an em of 2048 units the advances are the design advances (metric-compatible with Arial).
  const SizedFont design(face, 2048, 2048, LogFont{});
  std::vector<int> dx;
  // The design advances add up to 4667 units (1479 + 1139 + 455 + 455 + 1139).
  design.advances(u"Hello", dx);
  EXPECT_EQ(dx, (std::vector<int>{1479, 1139, 455, 455, 1139}));
  EXPECT_EQ(design.textWidth(std::string_view("Hello")), 4667);

  // 12 pt at 96 dpi: an em of 16 pixels.
  LogFont lf;
  lf.faceName = "Arial";
  lf.height = -16;
  const SizedFont f = SizedFont::fromLogFont(lf);
  EXPECT_EQ(f.textWidth(std::u16string_view(u"Hello")), 36); // 4667 * 16 / 2048 = 36.46
  // Each advance is the difference between rounded cumulative widths. Scaled by 16/2048, the
  // running sums 1479, 2618, 3073, 3528 and 4667 become 11.55, 20.45, 24.01, 27.56 and 36.46.
  // These round to 12, 20, 24, 28 and 36, which gives the advances 12, 8, 4, 4 and 8.
  f.advances(u"Hello", dx);
  EXPECT_EQ(std::accumulate(dx.begin(), dx.end(), 0), 36); // cumulative rounding keeps the sum
  EXPECT_EQ(dx, (std::vector<int>{12, 8, 4, 4, 8}));

  std::vector<int> partial;
  // fitCount counts the characters whose cumulative width stays within the limit: the third ends
  // at exactly 24, so three fit. The partial vector is filled with the cumulative widths of all
  // five characters.
  EXPECT_EQ(f.fitCount(u"Hello", 24, &partial), 3);
  EXPECT_EQ(partial, (std::vector<int>{12, 20, 24, 28, 36}));
  // A zero limit fits nothing, and a limit beyond the whole width fits all five characters.
  EXPECT_EQ(f.fitCount(u"Hello", 0), 0);
  EXPECT_EQ(f.fitCount(u"Hello", 1000), 5);
  EXPECT_EQ(f.fitBytes("H\xC3\xA9llo", 21), 3u); // "Hé" is three bytes
}

// For every limit from 0 to the full width, the byte prefix chosen by fitBytes must measure no
// wider than the limit, even with stray continuation bytes or a multi-byte letter in the text. At
// the full width, the whole string must fit.
TEST(FontMeasurement, FittedBytesNeverMeasureWiderThanTheLimit) {
  LogFont lf;
  lf.faceName = "Arial";
  lf.height = -16;
  const SizedFont f = SizedFont::fromLogFont(lf);
  // Stray continuation bytes show as U+FFFD, so they take room like any character.
  ASSERT_GT(f.textWidth(std::string_view("\x80")), 0);
  for (const std::string_view text : {std::string_view("a\x80\x80" "b"), std::string_view("H\xC3\xA9\x80llo")}) {
    SCOPED_TRACE(testing::PrintToString(text));
    for (int limit = 0; limit <= f.textWidth(text); ++limit) {
      const std::size_t fit = f.fitBytes(text, limit);
      EXPECT_LE(f.textWidth(text.substr(0, fit)), limit) << "limit " << limit;
    }
    EXPECT_EQ(f.fitBytes(text, f.textWidth(text)), text.size());
  }
}

TEST(FontMeasurement, GdiTextMetricsAreConsistent) {
  LogFont lf;
  lf.faceName = "Arial";
  lf.height = -100;
  const TextMetrics t = SizedFont::fromLogFont(lf).textMetrics();
  // Liberation Sans: Windows ascent 1854, descent 434 per 2048 units.
  EXPECT_EQ(t.ascent, 91);
  EXPECT_EQ(t.descent, 21);
  EXPECT_EQ(t.height, t.ascent + t.descent);
  // A negative height sets the em, so the 112-pixel cell carries 12 pixels of internal leading
  // above it.
  EXPECT_EQ(t.internalLeading, t.height - 100);
  EXPECT_GE(t.externalLeading, 0);
  EXPECT_FALSE(t.fixedPitch);
  EXPECT_EQ(t.pitchAndFamily & 1, 1); // GDI's inverted flag: set for variable pitch

  // A positive height is the cell height.
  lf.height = 112;
  EXPECT_EQ(SizedFont::fromLogFont(lf).textMetrics().height, 112);

  lf.faceName = "Courier New";
  lf.height = -20;
  const SizedFont mono = SizedFont::fromLogFont(lf);
  EXPECT_TRUE(mono.textMetrics().fixedPitch);
  // In a fixed-pitch face, narrow and wide letters take the same width.
  EXPECT_EQ(mono.textWidth(std::string_view("iiii")), mono.textWidth(std::string_view("MMMM")));
}

TEST(FontData, TablesOutlinesAndFamilies) {
  const FontFace& face = FontLibrary::instance().resolve("Arial", 400, false);
  EXPECT_TRUE(face.hasGlyfOutlines());
  EXPECT_EQ(face.postScriptName(), "LiberationSans");
  // table returns the raw bytes of a tag; the head table must be at least 54 bytes long, and its
  // bytes 12 to 15 are read big-endian.
  const auto head = face.table(FontFace::tableTag("head"));
  ASSERT_GE(head.size(), 54u);
  EXPECT_EQ((head[12] << 24) | (head[13] << 16) | (head[14] << 8) | head[15], 0x5F0F3CF5); // magic number
  // An unknown tag gives an empty table rather than an error.
  EXPECT_TRUE(face.table(FontFace::tableTag("zzzz")).empty());
  EXPECT_EQ(face.fileData().size(), std::filesystem::file_size(face.filePath()));
  const OutlineMetrics& m = face.metrics();
  EXPECT_LT(m.yMin, 0);
  EXPECT_GT(m.yMax, m.capHeight);
  EXPECT_GT(m.capHeight, m.xHeight);
  EXPECT_DOUBLE_EQ(FontLibrary::instance().resolve("Arial", 400, true).metrics().italicAngle, -12.0);
  // The character map is a sorted list of (code point, glyph) pairs that agrees with glyphIndex.
  const auto map = face.characterMap();
  const auto a = std::find_if(map.begin(), map.end(), [](const auto& e) { return e.first == U'A'; });
  ASSERT_NE(a, map.end());
  EXPECT_EQ(a->second, face.glyphIndex(U'A'));
  EXPECT_TRUE(std::is_sorted(map.begin(), map.end()));

  const auto families = FontLibrary::instance().families();
  auto it = std::find_if(families.begin(), families.end(), [](const FontFamilyInfo& f) { return f.name == "Liberation Sans"; });
  ASSERT_NE(it, families.end());
  EXPECT_TRUE(it->trueType);
  // The family list is sorted by name, ignoring case.
  EXPECT_TRUE(std::is_sorted(families.begin(), families.end(), [](const FontFamilyInfo& a, const FontFamilyInfo& b) {
    std::string x = a.name, y = b.name;
    std::transform(x.begin(), x.end(), x.begin(), ::tolower);
    std::transform(y.begin(), y.end(), y.begin(), ::tolower);
    return x < y;
  }));
}

// A character the resolved face lacks is reported from another face that has it, with a real
// advance.
TEST(FontData, CharactersTheFaceLacksComeFromAFallbackFace) {
  const FontFace& face = FontLibrary::instance().resolve("Arial", 400, false);
  ASSERT_FALSE(face.hasChar(U'\u2603')); // snowman: not in Liberation Sans
  const FontFace::CharInfo info = face.charInfo(U'\u2603');
  ASSERT_NE(info.face, nullptr);
  EXPECT_NE(info.face, &face);
  EXPECT_TRUE(info.face->hasChar(U'\u2603'));
  EXPECT_GT(info.advanceEm, 0.2f);
  // A character outside the Basic Multilingual Plane that no face has: the replacement mark
  // of a face that has one; an invisible one (a variation selector no face has): the
  // missing-glyph box.
  const FontFace::CharInfo none = face.charInfo(U'\U0010FFFD');
  ASSERT_NE(none.face, nullptr);
  EXPECT_NE(none.glyph, 0);
  EXPECT_FALSE(none.face->hasChar(U'\U0010FFFD'));
  EXPECT_TRUE(none.face->hasChar(U'\uFFFD'));
  // The invisible character stays on the requested face with glyph 0 instead of switching face.
  const FontFace::CharInfo invisible = face.charInfo(U'\U000E01EF');
  EXPECT_EQ(invisible.glyph, 0);
  EXPECT_EQ(invisible.face, &face);
}

// Widths measured once on this thread are the reference; four threads then measure the same names
// 200 times each. Any width that differs is counted, and there must be none. An empty name has
// width 0.
TEST(FontMeasurement, WorkerThreadsMeasureTheSameWidths) {
  const FontTextMeasurer measurer;
  FontSpec fontSpec;
  fontSpec.name = "Tahoma";
  fontSpec.size = 8;
  const std::vector<std::string> names = {"report.pdf", "Ünïcödé — name.txt", "a", "", "\xE4\xB8\xAD\xE6\x96\x87.doc", "bad\xFF"};
  std::vector<int> expected;
  for (const auto& n : names)
    expected.push_back(measurer.textExtent(fontSpec, n, 600).width);
  EXPECT_GT(expected[0], 0);
  EXPECT_EQ(expected[3], 0);
  std::vector<std::thread> threads;
  std::atomic<int> mismatches{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int round = 0; round < 200; ++round)
        for (std::size_t i = 0; i < names.size(); ++i)
          if (measurer.textExtent(fontSpec, names[i], 600).width != expected[i])
            ++mismatches;
    });
  for (auto& th : threads)
    th.join();
  EXPECT_EQ(mismatches.load(), 0);

  // Once installed as the default, the measurer must give the same width and line height as the
  // instance used directly; it is set back to nullptr at the end.
  installFontTextMeasurer();
  EXPECT_EQ(defaultTextMeasurer().textExtent(fontSpec, "report.pdf", 600).width, expected[0]);
  EXPECT_EQ(defaultTextMeasurer().lineHeight(fontSpec, 600), measurer.lineHeight(fontSpec, 600));
  setDefaultTextMeasurer(nullptr);
}

// Each malformed piece becomes U+FFFD: a stray lead byte, a truncated sequence, each of the three
// bytes of an encoded surrogate, and a lone UTF-16 surrogate.
TEST(Utf16, ConversionsReplaceMalformedInput) {
  EXPECT_EQ(utf8ToUtf16("a\xC3\xA9\xF0\x9F\x98\x80"), std::u16string(u"a\u00E9\U0001F600"));
  EXPECT_EQ(utf8ToUtf16("\xFF" "a\xC3"), std::u16string(u"\uFFFDa\uFFFD"));
  EXPECT_EQ(utf8ToUtf16("\xED\xA0\x80"), std::u16string(u"\uFFFD\uFFFD\uFFFD")); // encoded surrogate
  EXPECT_EQ(utf16ToUtf8(u"x\U0001F600"), "x\xF0\x9F\x98\x80");
  const char16_t lone[] = {0xD800, u'a', 0};
  EXPECT_EQ(utf16ToUtf8(lone), "\xEF\xBF\xBD" "a");
}

} // namespace
} // namespace foliant
