// TrueType fonts: WinAnsi runs and the Unicode companion, widths, names, fallback faces,
// standard-font replacement, embedding and complex-script shaping.
#include "PdfTestSupport.h"

#include "pdf/EPdfError.h"
#include "pdf/PdfFontNames.h"
#include "pdf/TPdfCanvas.h"
#include "pdf/TPdfDocument.h"
#include "pdf/TPdfFontLibraryProvider.h"
#include "pdf/TPdfFontTrueType.h"
#include "pdf/TPdfFontType1.h"
#include "pdf/TPdfPage.h"
#include "pdf/TPdfWrite.h"
#include "platform/gfx/FontFace.h"
#include "platform/gfx/FontLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>

namespace foliant {
namespace {

// A fixture holding a document with one page. show() returns only the bytes its own text object
// appended, by noting the content length before it draws.
class PdfTrueTypeFont : public ::testing::Test {
protected:
  // The page exists before any test draws, since show() and PageContent read the current page's
  // content.
  PdfTrueTypeFont() { doc.AddPage(); }

  // Starts a text object with `face` at 12 points and shows `utf8`; returns what was written.
  std::string show(std::string_view face, std::string_view utf8, TFontStyles style = 0) {
    const std::size_t before = pdftest::PageContent(doc).size();
    canvas.BeginText();
    canvas.SetFont(face, 12, style);
    canvas.ShowTextUtf8(utf8);
    canvas.EndText();
    return pdftest::PageContent(doc).substr(before);
  }
  [[nodiscard]] TPdfFontTrueType& trueType(std::size_t index) const {
    // The index follows the order of Fonts(). A face that is not TrueType makes the reference
    // dynamic_cast throw std::bad_cast.
    return dynamic_cast<TPdfFontTrueType&>(*doc.Fonts().at(index));
  }
  TPdfDocument doc;
  // Declared after doc, so it is bound once doc is built; members initialize in declaration order.
  TPdfCanvas& canvas = doc.Canvas();
};

TEST_F(PdfTrueTypeFont, CodePage1252TextIsOneLiteralRunWithoutCompanion) {
  // The euro sign becomes WinAnsi byte 0x80 and the no-break space is written as a space, all in
  // one literal run. "Arial" resolves to LiberationSans, and no companion font is made.
  EXPECT_EQ(show("Arial", "Ab\xE2\x82\xAC\xC2\xA0z"), "BT\n/F0 12 Tf\n(Ab\x80 z) Tj\nET\n");
  ASSERT_EQ(doc.Fonts().size(), 1u);
  EXPECT_EQ(trueType(0).Name(), "LiberationSans");
  EXPECT_EQ(trueType(0).UnicodeFont(), nullptr);
}

TEST_F(PdfTrueTypeFont, OtherCharactersGoToTheCompanionAndMapBackToText) {
  // Ж lies outside code page 1252, so the run splits: F0 for "x", the companion F1 with a
  // four-digit hex glyph number, then F0 again for "y".
  const std::string written = show("Arial", "x\xD0\x96y");  // x Ж y
  TPdfFontTrueType& font = trueType(0);
  ASSERT_NE(font.UnicodeFont(), nullptr);
  // The glyph number is read from the installed face, so the expected hex follows whatever font is
  // present.
  const std::uint16_t glyph = font.Face().glyphIndex(U'\u0416');
  TPdfWrite hex;
  hex.AddHex4(glyph);
  EXPECT_EQ(written, "BT\n/F0 12 Tf\n(x) Tj\n/F1 12 Tf\n<" + hex.Data() + "> Tj\n/F0 12 Tf\n(y) Tj\nET\n");
  const std::string pdf = pdftest::SaveToString(doc);
  const std::string streams = pdftest::AllStreamData(pdf);
  // The ToUnicode map declares the full two-byte code space.
  EXPECT_NE(streams.find("<0000> <FFFF>\nendcodespacerange"), std::string::npos);
  // The companion's glyph code maps back to U+0416, so extraction recovers Ж.
  EXPECT_NE(streams.find("<" + hex.Data() + "> <0416>"), std::string::npos) << streams;
  EXPECT_NE(pdf.find("/Encoding/Identity-H"), std::string::npos);
  // Its glyph numbers mean something only with this very font: a subset of it goes in,
  // shared with the WinAnsi font, without any option asking for it.
  EXPECT_TRUE(std::regex_search(pdf, std::regex("/Subtype/CIDFontType2/BaseFont/[A-Z]{6}\\+LiberationSans/")));
  // Both the CID font and the WinAnsi TrueType font carry a six-capital-letter subset tag before
  // LiberationSans.
  EXPECT_TRUE(std::regex_search(pdf, std::regex("/Subtype/TrueType/Encoding/WinAnsiEncoding/.*/BaseFont/[A-Z]{6}\\+LiberationSans")));
  EXPECT_NE(pdf.find("/FontFile2 "), std::string::npos);
}

TEST_F(PdfTrueTypeFont, WidthsAreRoundedThousandthsOfTheEm) {
  show("Arial", "AC\xD0\x96");
  TPdfFontTrueType& font = trueType(0);
  const FontFace& face = font.Face();
  const auto expected = [&face](char32_t c) {
    // Example: an advance of 128 units in a 2048-unit em is 62.5, which rounds to 63; truncating
    // gives 62.
    return static_cast<int>(std::lround(face.glyphAdvance(face.glyphIndex(c)) * 1000.0 / face.metrics().unitsPerEm));
  };
  // Rounded, not cut: a truncating division (or a shift by the em's power of two) loses the half.
  EXPECT_EQ(font.GetWideCharWidth(U'\u0416'), expected(U'\u0416'));
  EXPECT_EQ(font.GetAnsiCharWidth('A'), expected(U'A'));
  const std::string pdf = pdftest::SaveToString(doc);
  // FirstChar 65 and LastChar 67 span 'A' to 'C'. 'B' was never shown and gets width 0.
  EXPECT_NE(pdf.find("/FirstChar 65/LastChar 67/Widths [" + std::to_string(expected(U'A')) + " 0 " +
                     std::to_string(expected(U'C')) + " ]"),
            std::string::npos);
  const std::uint16_t glyph = face.glyphIndex(U'\u0416');
  // The companion's /W gives the glyph number followed by its one-width array.
  EXPECT_NE(pdf.find("/W [" + std::to_string(glyph) + "[" + std::to_string(expected(U'\u0416')) + "]]"), std::string::npos);
}

TEST_F(PdfTrueTypeFont, DescriptorGivesTheItalicAngleInDegrees) {
  show("Arial", "x", fsItalic);
  const std::string pdf = pdftest::SaveToString(doc);
  const double angle = trueType(0).Face().metrics().italicAngle;
  // A slant steeper than -5 degrees makes a value in the wrong unit impossible to mistake for the
  // right one.
  ASSERT_LT(angle, -5);
  EXPECT_NE(pdf.find("/BaseFont/LiberationSans,Italic"), std::string::npos);
  TPdfWrite w;
  w.AddReal(angle);
  // AddReal formats the number as the writer does. The trailing "/" keeps a longer number from
  // matching by prefix.
  EXPECT_NE(pdf.find("/ItalicAngle " + w.Data() + "/"), std::string::npos) << "degrees, not tenths";
}

TEST_F(PdfTrueTypeFont, CharactersTheFaceLacksComeFromAFallbackFaceInTheirOwnRun) {
  const std::string written = show("Arial", "a\xE2\x98\x83" "b");  // a, snowman, b
  // Glyph index 0 means the face lacks the character.
  ASSERT_EQ(trueType(0).Face().glyphIndex(U'\u2603'), 0) << "Liberation Sans has no snowman";
  const auto fallback = std::find_if(doc.Fonts().begin(), doc.Fonts().end(), [](const auto& f) {
    return f->Unicode && f->Name() != "LiberationSans";
  });
  ASSERT_NE(fallback, doc.Fonts().end());
  // The snowman's run selects the fallback font by its short name and is written as hex glyph
  // numbers.
  EXPECT_NE(written.find("/" + (*fallback)->ShortName() + " 12 Tf\n<"), std::string::npos) << written;
  pdftest::TempDir dir;
  pdftest::SaveToFile(doc, dir.File("fallback.pdf"));
  // pdftotext reads all three characters back in order, the fallback glyph included.
  EXPECT_NE(pdftest::PdfToText(dir.File("fallback.pdf")).find("a\xE2\x98\x83" "b"), std::string::npos);
}

TEST_F(PdfTrueTypeFont, UnknownFacesFallBackAndOnlyNoTrueTypeAtAllIsAnError) {
  for (const char* face : {"No Such Face", "Helvetica Narrow", "Times", "Courier"})
    EXPECT_TRUE(canvas.SetFont(face, 10)->IsTrueType()) << face;
  EXPECT_EQ(canvas.SetFont("Times", 10)->Name(), "LiberationSerif");
  // With the trailing true argument, an unknown face resolves to the monospaced Liberation face.
  EXPECT_EQ(canvas.SetFont("Some Typewriter", 10, 0, -1, -1, true)->Name(), "LiberationMono");
  TPdfDocument bare;
  // An empty family list leaves no TrueType face, and only then does SetFont throw
  // EPdfInvalidOperation.
  bare.SetTrueTypeFamilies({});
  bare.AddPage();
  EXPECT_THROW(bare.Canvas().SetFont("Arial", 10), EPdfInvalidOperation);
}

TEST(PdfFontNames, FamilyListKeepsTrueTypeFamiliesOnly) {
  const std::vector<std::string> families = TPdfFontLibraryProvider::Instance().TrueTypeFamilies();
  for (const char* present : {"Liberation Sans", "DejaVu Sans"})
    EXPECT_NE(std::find(families.begin(), families.end(), present), families.end()) << present;
  // Nimbus Sans is installed as CFF outlines and must not be offered as TrueType.
  EXPECT_EQ(std::find(families.begin(), families.end(), "Nimbus Sans"), families.end()) << "CFF outlines";
}

// A 'name' table holding the given (platform, encoding, name id, bytes) records.
std::vector<std::uint8_t> nameTable(const std::vector<std::tuple<int, int, int, std::string>>& records) {
  // Everything is big-endian. The header is format 0, the record count, and the storage offset of
  // 6 plus 12 per record (two records give 30). Each record holds platform, encoding, language 0,
  // name id, length, and offset into storage.
  std::vector<std::uint8_t> t;
  const auto put16 = [&t](int v) {
    t.push_back(static_cast<std::uint8_t>(v >> 8));
    t.push_back(static_cast<std::uint8_t>(v));
  };
  put16(0);
  put16(static_cast<int>(records.size()));
  put16(6 + 12 * static_cast<int>(records.size()));
  std::string storage;
  for (const auto& [platform, encoding, id, bytes] : records) {
    for (const int v : {platform, encoding, 0, id, static_cast<int>(bytes.size()), static_cast<int>(storage.size())})
      put16(v);
    storage += bytes;
  }
  t.insert(t.end(), storage.begin(), storage.end());
  return t;
}

TEST(PdfFontNames, PostScriptNamesComeFromWindowsOrMacRomanRecords) {
  // The explicit length keeps the embedded zero bytes. U+0100 sits between "N" and "a".
  const std::string utf16be("\0W\0i\0n\0 \0N\x01\x00\0a", 14);  // "Win N" U+0100 "a"
  const auto windows = nameTable({{1, 1, 6, "Japanese"}, {1, 0, 6, "Mac\x01Name"}, {3, 1, 6, utf16be}});
  // The Windows (3,1) record with name id 6 wins over the Mac Roman one. The character outside
  // ASCII is dropped, giving "Win Na".
  EXPECT_EQ(pdffont::PostScriptNameFromNameTable(windows), "Win Na");
  const auto mac = nameTable({{1, 1, 6, "Japanese"}, {1, 0, 6, "Mac\x01Name"}, {3, 1, 4, utf16be}});
  // With the Windows record carrying id 4, the Mac Roman (1,0) record is used. Its control byte
  // 0x01 is dropped.
  EXPECT_EQ(pdffont::PostScriptNameFromNameTable(mac), "MacName");
  // A Japanese Mac record alone yields no name.
  EXPECT_EQ(pdffont::PostScriptNameFromNameTable(nameTable({{1, 1, 6, "Japanese"}})), "");
  std::vector<std::uint8_t> damaged = windows;
  // Twenty bytes cut into the record array, since three records place storage at offset 42, so
  // parsing gives up with an empty name.
  damaged.resize(20);
  EXPECT_EQ(pdffont::PostScriptNameFromNameTable(damaged), "");
  TPdfWrite w;
  w.AddName("Win Na");
  // A space inside a PDF name is escaped as #20.
  EXPECT_EQ(w.Data(), "Win#20Na");
  EXPECT_EQ(pdffont::CompactAsciiName("Liberation Sans Narrow"), "LiberationSansNarrow");
}

TEST_F(PdfTrueTypeFont, StandardFontReplacementUsesTheType1FontsAndTheirAfmWidths) {
  doc.FontOptions().StandardFontsReplace = true;
  TPdfFont* font = canvas.SetFont("Arial", 10, fsBold);
  EXPECT_FALSE(font->IsTrueType());
  EXPECT_EQ(font->Name(), "Helvetica-Bold");
  // These widths come from the Helvetica-Bold AFM metrics, not from any TrueType face.
  EXPECT_EQ(font->GetAnsiCharWidth(' '), 278);
  EXPECT_EQ(font->GetAnsiCharWidth('W'), 944);
  // The family name is matched regardless of case.
  EXPECT_EQ(canvas.SetFont("times new roman", 10)->Name(), "Times-Roman");
  EXPECT_EQ(canvas.SetFont("Courier New", 10, fsItalic)->Name(), "Courier-Oblique");
  // A family with no standard counterpart stays TrueType even when replacement is on.
  EXPECT_TRUE(canvas.SetFont("DejaVu Sans", 10)->IsTrueType());
}

TEST_F(PdfTrueTypeFont, EmbeddedSubsetsKeepGlyphNumbersAndTheWholeFontIsAnOption) {
  doc.FontOptions().EmbeddedTTF = true;
  show("Arial", "Ab\xD0\x96");
  const std::size_t whole = trueType(0).Face().fileData().size();
  const std::string pdf = pdftest::SaveToString(doc);
  const auto length1 = [](const std::string& file) {
    const std::size_t at = file.find("/Length1 ");
    // Reads the first /Length1; stoul stops at the first non-digit within the 12 characters.
    return std::stoul(file.substr(at + 9, 12));
  };
  // A subset holding a few glyphs is under a quarter of the whole font file.
  EXPECT_LT(length1(pdf), whole / 4) << "a subset";
  EXPECT_NE(pdf.find("+LiberationSans/"), std::string::npos) << "subset tag";

  TPdfDocument wholeDoc;
  wholeDoc.FontOptions().EmbeddedTTF = true;
  wholeDoc.FontOptions().EmbeddedWholeTTF = true;
  wholeDoc.AddPage();
  wholeDoc.Canvas().SetFont("Arial", 12);
  wholeDoc.Canvas().ShowTextUtf8("Ab");
  // With the whole-font option, /Length1 equals the face's file size exactly.
  EXPECT_EQ(length1(pdftest::SaveToString(wholeDoc)), whole);

  TPdfDocument ignored;
  ignored.FontOptions().EmbeddedTTF = true;
  ignored.FontOptions().EmbeddedTTFIgnore = {"liberation sans"};
  ignored.AddPage();
  ignored.Canvas().SetFont("Arial", 12);
  ignored.Canvas().ShowTextUtf8("Ab");
  // A family on the ignore list, written here in lower case, gets no font program even with
  // embedding on.
  EXPECT_EQ(pdftest::SaveToString(ignored).find("/FontFile2"), std::string::npos);
}

TEST_F(PdfTrueTypeFont, ComplexScriptsAreAlwaysShapedAndRightToLeftTextIsReordered) {
  // Arabic "salam" and Hebrew "shalom": Liberation Sans has Hebrew but no Arabic, whose run is
  // shaped in the fallback face.
  const std::string arabic = "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85";
  const std::string hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";
  const std::string content = show("Arial", "ab " + arabic + " " + hebrew);
  pdftest::TempDir dir;
  pdftest::SaveToFile(doc, dir.File("shaped.pdf"));
  // Both outside readers must accept the shaped file silently.
  EXPECT_EQ(pdftest::QpdfCheck(dir.File("shaped.pdf")), "");
  EXPECT_EQ(pdftest::GhostscriptRender(dir.File("shaped.pdf")), "");
  const std::string text = pdftest::PdfToText(dir.File("shaped.pdf"));
  EXPECT_NE(text.find(arabic), std::string::npos) << text;
  EXPECT_NE(text.find(hebrew), std::string::npos) << text;
  // The shaped Arabic uses contextual forms, not the nominal glyphs of its characters.
  const FontFace* arabicFace = nullptr;
  for (const auto& f : doc.Fonts())
    if (const auto* tt = dynamic_cast<const TPdfFontTrueType*>(f.get()); tt && tt->Face().hasChar(U'\u0633')) arabicFace = &tt->Face();
  ASSERT_NE(arabicFace, nullptr);
  TPdfWrite nominal;
  nominal.AddHex4(arabicFace->glyphIndex(U'\u0633'));
  // Shaping replaced the nominal glyph of U+0633 with a contextual form, so its hex never appears
  // in the content.
  EXPECT_EQ(content.find(nominal.Data()), std::string::npos) << content;
}

// A glyph's /ToUnicode text is what it always stands for; a cluster its glyphs do not read
// back as (a reordered vowel sign, a letter with its vowel sign) gives readers its characters
// through /ActualText, however often its glyphs appear elsewhere.
TEST_F(PdfTrueTypeFont, TheTextLayerGivesEveryTextBackWhereverItsGlyphsWereUsedFirst) {
  const std::string texts[] = {
      "\xE0\xA6\xB2\xE0\xA6\xBE \xE0\xA6\xB2",                                    // Bengali la-aa, la
      "\xE0\xA4\x95\xE0\xA4\xBF \xE0\xA4\x95",                                    // Devanagari ki, ka
  };
  // Each text gets its own document, so glyphs already used by one text cannot affect how the next
  // reads back.
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    TPdfDocument one;
    one.AddPage();
    one.Canvas().BeginText();
    one.Canvas().SetFont("Arial", 12);
    one.Canvas().ShowTextUtf8(text);
    one.Canvas().EndText();
    pdftest::TempDir dir;
    pdftest::SaveToFile(one, dir.File("text.pdf"));
    std::string read = pdftest::PdfToText(dir.File("text.pdf"));
    while (!read.empty() && (read.back() == '\n' || read.back() == '\f')) read.pop_back();
    // The exact string must come back, including the space and the reordered vowel sign in logical
    // order.
    EXPECT_EQ(read, text);
  }
}

} // namespace
} // namespace foliant
