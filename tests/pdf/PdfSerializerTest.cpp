// The serializer and the value objects: exact syntax, escaping, locale independence,
// streams and the small crypto and compression helpers they rely on.
#include "PdfTestSupport.h"

#include "pdf/EPdfError.h"
#include "pdf/PdfDate.h"
#include "pdf/PdfDeflate.h"
#include "pdf/PdfMd5.h"
#include "pdf/PdfRc4.h"
#include "pdf/TPdfArray.h"
#include "pdf/TPdfDictionary.h"
#include "pdf/TPdfStream.h"
#include "pdf/TPdfText.h"
#include "pdf/TPdfValues.h"
#include "pdf/TPdfWrite.h"
#include "pdf/TPdfXref.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <locale>
#include <random>
#include <vector>

namespace foliant {
namespace {

// Runs f on a fresh writer and returns the text it produced.
template <typename F>
std::string written(F&& f) {
  TPdfWrite w;
  f(w);
  return w.Data();
}

// Returns the direct written form of an object.
std::string textOf(TPdfObject& o) {
  TPdfWrite w;
  o.WriteTo(w);
  return w.Data();
}

TEST(PdfWrite, NumbersHaveTheirFixedForms) {
  struct Case {
    double value;
    const char* real;
    const char* spaced;
  };
  // Reals are rounded to hundredths: 0.999 gives "1", and both 0.004 and -0.004 give "0", never
  // "-0". AddRealSpaced appends one space.
  const Case cases[] = {{2.0, "2", "2 "},         {1.5, "1.5", "1.5 "},   {12.25, "12.25", "12.25 "},
                        {3.1, "3.1", "3.1 "},     {-1.5, "-1.5", "-1.5 "}, {0.004, "0", "0 "},
                        {-0.004, "0", "0 "},      {595.0, "595", "595 "},  {0.999, "1", "1 "}};
  for (const Case& c : cases) {
    EXPECT_EQ(written([&](TPdfWrite& w) { w.AddReal(c.value); }), c.real) << c.value;
    EXPECT_EQ(written([&](TPdfWrite& w) { w.AddRealSpaced(c.value); }), c.spaced) << c.value;
  }
  EXPECT_EQ(written([](TPdfWrite& w) { w.AddRealFixed(1, 6); }), "1.000000 ");
  // AddInt needs no separator of its own, so spaces are added by hand. 9876543210 checks values
  // beyond 32 bits.
  EXPECT_EQ(written([](TPdfWrite& w) { w.AddInt(-42).Add(' ').AddInt(7).Add(' ').AddInt(9876543210LL); }), "-42 7 9876543210");
  EXPECT_EQ(written([](TPdfWrite& w) { w.AddHex4(0x0A1F); }), "0A1F");
  // AddColor writes each channel divided by 255, rounded the same way, followed by a space. So 128
  // gives 0.5.
  EXPECT_EQ(written([](TPdfWrite& w) { w.AddColor(clRed).AddColor(makeColor(0, 128, 255)); }), "1 0 0 0 0.5 1 ");
  EXPECT_THROW(written([](TPdfWrite& w) { w.AddReal(std::numeric_limits<double>::quiet_NaN()); }), EPdfInvalidValue);
}

// Page coordinates are written by a quick path of their own: it must give the text of the
// general fixed notation for every value, ties and near-ties of a hundredth included.
TEST(PdfWrite, RealsReadAsFixedNotationRoundedToHundredths) {
  // This is the reference form: to_chars in fixed notation with 2 decimals, any "-0.00"-like
  // result turned into "0", then trailing zeros and the dot removed. For example 1.50 becomes
  // "1.5", and -0.004 gives "-0.00", which becomes "0".
  const auto expected = [](double v) {
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    std::string text(buf, res.ptr);
    if (text.find_first_not_of("-0.") == std::string::npos) return std::string("0");
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
  };
  // Hand-picked values: binary ties such as 0.125, decimals such as 1.005 whose doubles sit just
  // off a tie, large magnitudes, a subnormal-scale value, negative zero, and A4 sizes.
  std::vector<double> values{0.125, -0.125, 0.375, 2.5 / 100, 1.005, -1.005, 0.015, 1e15, -1e15, 123456789012.345,
                             9.995, 99.995, 0.5, -0.5, 1e-300, -0.0, 841.89, 595.28};
  // For each k there are hundredths, midpoints between hundredths and eighths, each with its
  // neighbouring doubles on either side. That makes 9 values for each of 4001 k.
  for (int k = -2000; k <= 2000; ++k) {
    const double hundredths = k / 100.0, halves = (k + 0.5) / 100.0, eighths = k / 8.0;
    for (const double v : {hundredths, halves, eighths})
      for (const double near : {v, std::nextafter(v, 1e300), std::nextafter(v, -1e300)}) values.push_back(near);
  }
  // A fixed seed makes the 20000 random values repeat from run to run. Each is a millionth-step
  // fraction in [-1, 1] scaled by a power of ten from 10^-3 to 10^12.
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    const double scale = std::pow(10.0, static_cast<int>(random() % 16) - 3);
    values.push_back((static_cast<double>(random() % 2000001) - 1000000) / 1000000 * scale);
  }
  for (const double v : values) {
    // hexfloat prints the exact bits of a failing value.
    ASSERT_EQ(written([&](TPdfWrite& w) { w.AddReal(v); }), expected(v)) << std::hexfloat << v;
  }
}

// A facet with a comma as the decimal point and dots grouping every three digits. Locale-aware
// formatting would turn 1234.5 into "1.234,5".
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(PdfWrite, NumbersIgnoreTheUsersLocale) {
  // global returns the locale it replaces. That locale is restored before the checks so later
  // tests run under it.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  const std::string text = written([](TPdfWrite& w) { w.AddRealSpaced(1234.5).AddRealFixed(0.25, 6).AddInt(1000000); });
  std::locale::global(previous);
  EXPECT_EQ(text, "1234.5 0.250000 1000000");
}

TEST(PdfWrite, PaddedValuesFailInsteadOfLying) {
  // AddPadded zero-pads to the given width and appends a space, as in a classic cross-reference
  // entry. 65535 fits exactly in 5 digits.
  EXPECT_EQ(written([](TPdfWrite& w) { w.AddPadded(1234, 10).AddPadded(65535, 5); }), "0000001234 65535 ");
  EXPECT_EQ(written([](TPdfWrite& w) { w.AddPadded(9999999999LL, 10); }), "9999999999 ");
  // A value with more digits than the width, or a negative value, throws rather than writing a
  // field of the wrong size.
  EXPECT_THROW(written([](TPdfWrite& w) { w.AddPadded(10000000000LL, 10); }), EPdfInvalidValue);
  EXPECT_THROW(written([](TPdfWrite& w) { w.AddPadded(-1, 10); }), EPdfInvalidValue);
}

TEST(PdfWrite, NamesAndLiteralsAreEscaped) {
  // The slash, hash, space, the byte 0xE9 and parentheses all become # followed by two upper-case
  // hex digits.
  EXPECT_EQ(written([](TPdfWrite& w) { w.AddName("a/b#c d\xE9(x)"); }), "a#2Fb#23c#20d#E9#28x#29");
  // The explicit length of 11 keeps the embedded NUL, which is written as octal \000.
  EXPECT_EQ(written([](TPdfWrite& w) { w.AddEscaped(std::string("(a)\\b\0\n\r\t\b\f", 11)); }),
            "\\(a\\)\\\\b\\000\\n\\r\\t\\b\\f");
  EXPECT_EQ(written([](TPdfWrite& w) { w.AddHexString("\x01\xAB"); }), "<01AB>");
}

// A literal PDFDocEncoding string is used only when each character maps to the same byte.
// Otherwise the text is written as UTF-16BE hex after FEFF, and a four-byte UTF-8 sequence becomes
// a surrogate pair.
TEST(PdfTextString, LiteralOnlyWhenPdfDocEncodingReadsTheSame) {
  struct Case {
    const char* utf8;
    const char* expected;
  };
  const Case cases[] = {
      {"Plain (text)", "(Plain \\(text\\))"},
      {"caf\xC3\xA9 \xC2\xA9", "(caf\xE9 \xA9)"},  // é and © agree in both encodings
      {"John\xE2\x80\x99s \xE2\x82\xAC list", "<FEFF004A006F0068006E20190073002020AC0020006C006900730074>"},
      {"\xE2\x80\xA2", "<FEFF2022>"},              // bullet: 0x95 in 1252, 0x80 in PDFDocEncoding
      {"a\xC2\xA0" "b", "<FEFF006100A00062>"},     // no-break space: 0xA0 is the euro in PDFDocEncoding
      {"\xD0\x96", "<FEFF0416>"},
      {"\xF0\x9F\x98\x80", "<FEFFD83DDE00>"},
  };
  for (const Case& c : cases) {
    TPdfTextString s(c.utf8);
    EXPECT_EQ(textOf(s), c.expected) << c.utf8;
  }
}

TEST(PdfObjects, ArraysAndDictionariesSeparateOnlyWhereNeeded) {
  TPdfXref xref;
  auto* target = xref.Add(std::make_unique<TPdfDictionary>(&xref));
  TPdfArray a(&xref);
  a.AddItem(std::make_unique<TPdfNumber>(0));
  a.AddItem(std::make_unique<TPdfNumber>(595));
  a.AddItem(std::make_unique<TPdfName>("PDF"));
  a.AddItem(std::make_unique<TPdfName>("Text"));
  a.AddReference(*target);
  a.AddReference(*target);
  a.AddItem(std::make_unique<TPdfReal>(1.5));
  // No space is written before "/" or "[". Spaces appear only between numbers and references. The
  // target is object 1, so each reference reads "1 0 R".
  EXPECT_EQ(textOf(a), "[0 595/PDF/Text 1 0 R 1 0 R 1.5]");
  // Item returns the referenced object itself, not a reference wrapper.
  EXPECT_EQ(a.Item(4), target);

  TPdfDictionary d(&xref);
  d.AddName("Type", "Page");
  d.AddNumber("Count", 1);
  d.AddNumber("Count", 2);  // replaces
  d.AddReference("Parent", *target);
  d.AddItem("Kids", std::make_unique<TPdfArray>());
  d.AddRawText("Widths", "[1 2]");
  d.AddItem("Hidden", std::make_unique<TPdfNumber>(9), true);
  // A second AddNumber for the same key replaces the first. Raw text follows its name after a
  // space. An item added with the true flag is left out of the output, yet ValueByName still finds
  // it.
  EXPECT_EQ(textOf(d), "<</Type/Page/Count 2/Parent 1 0 R/Kids[]/Widths [1 2]>>");
  EXPECT_EQ(d.ValueByName("Parent"), target);
  EXPECT_EQ(d.TypeName(), "Page");
  EXPECT_NE(d.ValueByName("Hidden"), nullptr);
  EXPECT_THROW(d.AddItem("Null", nullptr), EPdfInvalidValue);
}

// Numbering starts at 1. WriteValueTo writes the obj/endobj wrapper only for objects held by the
// table. A direct object throws, and references to it are refused.
TEST(PdfObjects, IndirectObjectsBelongToTheTable) {
  TPdfXref xref;
  EXPECT_THROW(xref.AddObject(nullptr), EPdfInvalidOperation);
  auto* n = xref.Add(std::make_unique<TPdfNumber>(5));
  EXPECT_EQ(n->ObjectNumber(), 1);
  TPdfWrite w;
  n->WriteValueTo(w);
  EXPECT_EQ(w.Data(), "1 0 obj\n5\nendobj\n");
  TPdfNumber direct(3);
  EXPECT_THROW(direct.WriteValueTo(w), EPdfInvalidOperation);
  TPdfArray a;
  EXPECT_THROW(a.AddReference(direct), EPdfInvalidOperation);
}

TEST(PdfStream, DeflatesFromOneHundredBytesAndCountsLengthExactly) {
  TPdfXref xref;
  // 99 bytes stay raw and 100 bytes get deflated. Size 0 checks an empty stream.
  for (const std::size_t size : {0u, 99u, 100u, 5000u}) {
    auto* s = xref.Add(std::make_unique<TPdfStream>(&xref, true));
    s->Writer().Add(std::string(size, 'x'));
    TPdfWrite w;
    s->WriteValueTo(w);
    const std::string& out = w.Data();
    const bool deflated = out.find("/Filter/FlateDecode") != std::string::npos;
    EXPECT_EQ(deflated, size >= 100) << size;
    // The 7 skips the "stream\n" keyword line.
    const std::size_t start = out.find("stream\n") + 7;
    const std::size_t end = out.find("\nendstream");
    const std::string data = out.substr(start, end - start);
    // /Length must equal the bytes between the keywords. The character after it, "/" when /Filter
    // follows or ">" when the dictionary ends, keeps a shorter number from matching as a prefix.
    EXPECT_NE(out.find("/Length " + std::to_string(data.size()) + (deflated ? "/" : ">")), std::string::npos) << out;
    EXPECT_EQ(deflated ? pdftest::Inflate(data) : data, std::string(size, 'x'));
  }
}

TEST(PdfDeflate, ZlibFailureRaisesAnException) {
  // 42 lies outside zlib's compression levels, so zlib fails and the error surfaces as
  // EPdfCompressionError.
  EXPECT_THROW(PdfDeflate("data", 42), EPdfCompressionError);
  EXPECT_EQ(pdftest::Inflate(PdfDeflate(std::string(70000, 'a'))), std::string(70000, 'a'));
}

TEST(PdfDate, RoundTripsAndRejectsBadTexts) {
  EXPECT_EQ(DateTimeToPdfDate(pdftest::kFixedDate), "D:20150304151617");
  EXPECT_EQ(PdfDateToDateTime("D:20150304151617"), pdftest::kFixedDate);
  EXPECT_EQ(DateTimeToIso(pdftest::kFixedDate), "2015-03-04T15:16:17");
  // The bad inputs are one digit short, an hour of 24 with a minute of 60, a wrong prefix, and a
  // letter in place of a digit.
  for (const char* bad : {"D:2015030415161", "D:20150304246000", "X:20150304151617", "D:2015030415a617"})
    EXPECT_THROW(PdfDateToDateTime(bad), EPdfInvalidValue) << bad;
}

TEST(PdfCrypto, KnownAnswers) {
  // Prints each byte as two lower-case hex digits. The cast through unsigned char stops negative
  // chars from sign-extending.
  auto hex = [](const auto& bytes) {
    std::string s;
    char b[3];
    for (const auto c : bytes) {
      std::snprintf(b, sizeof b, "%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
      s += b;
    }
    return s;
  };
  // Standard MD5 test vectors: the empty string, the pangram, and input longer than one 64-byte
  // block. The last line is an RC4 known-answer vector.
  EXPECT_EQ(hex(PdfMd5::Of("")), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(hex(PdfMd5::Of("The quick brown fox jumps over the lazy dog")), "9e107d9d372bb6826bd81d3542a419d6");
  EXPECT_EQ(hex(PdfMd5::Of(std::string(1000, 'a'))), "cabe45dcc9ae5b66ba86600cca6b8ba8");
  EXPECT_EQ(hex(PdfRc4::Crypt("Key", "Plaintext")), "bbf316e8d940af0ad3");
}

} // namespace
} // namespace foliant
