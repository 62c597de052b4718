// The writer options: RC4 encryption, PDF 1.5 object and cross-reference streams, PDF/A-1
// (metadata, output intent, sRGB profile), checked by qpdf, Ghostscript, poppler and lcms.
#include "PdfTestSupport.h"

#include "pdf/EPdfError.h"
#include "pdf/PdfSrgbProfile.h"
#include "pdf/PdfXmpMetadata.h"
#include "pdf/TPdfCanvas.h"
#include "pdf/TPdfDocument.h"
#include "pdf/TPdfEncryption.h"
#include "pdf/TPdfEncryptionRC4MD5.h"
#include "pdf/TPdfInfo.h"

#include <gtest/gtest.h>

#include <sstream>

namespace foliant {
namespace {

// A title with bytes outside ASCII, so each reader that prints it back also shows that the
// encoded, and possibly encrypted, title string round-trips.
const char* const kTitle = "John\xE2\x80\x99s \xE2\x82\xAC list";

// Sets the title once, then for each page draws one text line and adds one level-1 outline entry,
// numbering from 1. With pages = 2 this yields "Secret page 2", which the pdftotext check looks
// for. The words "Secret" and "Entry" are what the encryption test searches the raw bytes for, so
// page content and outline titles are both covered.
void fillPages(TPdfDocument& doc, int pages) {
  doc.Info().SetTitle(kTitle);
  for (int i = 0; i < pages; ++i) {
    doc.AddPage();
    TPdfCanvas& c = doc.Canvas();
    c.BeginText();
    c.SetFont("Helvetica", 11);
    c.MoveTextPoint(72, 760);
    c.ShowTextUtf8("Secret page " + std::to_string(i + 1) + " (\xE2\x82\xAC)");
    c.EndText();
    // Level 1 makes every entry a top-level sibling. The last argument is the destination height,
    // set to match the text line at 760.
    doc.AddOutlineItem("Entry " + std::to_string(i + 1), 1, 760);
  }
}

// level is passed to CreateForLevel, revision is the "R = " value qpdf must report for it, and
// keyBits labels the case.
struct EncryptionCase {
  int level;
  const char* revision;
  const char* keyBits;
};

// Lets gtest print a case as "40-bit key" in failure messages instead of raw bytes.
void PrintTo(const EncryptionCase& c, std::ostream* os) { *os << c.keyBits << "-bit key"; }

class PdfEncryption : public ::testing::TestWithParam<EncryptionCase> {};

TEST_P(PdfEncryption, ReadersOpenItWithThePasswords) {
  const EncryptionCase c = GetParam();
  // Outlines are on and PDF/A is off. PDF/A together with encryption is refused, as the
  // PermissionsAndRefusals test shows.
  TPdfDocument doc(true, false, TPdfEncryption::CreateForLevel(c.level, "user pw", "owner pw", kPdfAllPermissions));
  fillPages(doc, 2);
  pdftest::TempDir dir;
  const auto path = dir.File("encrypted.pdf");
  pdftest::SaveToFile(doc, path);
  const std::string file = test::readFile(path);
  // If any content stream or outline title string were left unencrypted, the plain words drawn by
  // fillPages would appear in the saved bytes.
  EXPECT_EQ(file.find("Secret"), std::string::npos);
  EXPECT_EQ(file.find("Entry"), std::string::npos);

  // Both the user and the owner password must open the file. An empty result means the check
  // reported nothing. The quotes are needed because the passwords contain a space.
  EXPECT_EQ(pdftest::QpdfCheck(path, "'user pw'"), "");
  EXPECT_EQ(pdftest::QpdfCheck(path, "'owner pw'"), "");
  EXPECT_EQ(pdftest::GhostscriptRender(path, "'user pw'"), "");
  // A wrong password must make qpdf fail, which shows the file really requires one.
  const auto wrong = test::runCommandCapturing("qpdf --password=nope --check " + test::shellQuoted(path));
  EXPECT_NE(wrong.exitCode, 0);
  const auto enc = test::runCommandCapturing("qpdf --password='user pw' --show-encryption " + test::shellQuoted(path));
  // Level 1 must report revision 2 and level 2 revision 3, as paired in the instantiation below.
  EXPECT_NE(enc.out.find(std::string("R = ") + c.revision), std::string::npos) << enc.out;
  const auto info = test::runCommandCapturing("pdfinfo -upw 'user pw' " + test::shellQuoted(path));
  // pdfinfo pads its labels to a fixed column. The trailing newline makes the match cover the
  // whole decrypted title and nothing after it.
  EXPECT_NE(info.out.find(std::string("Title:           ") + kTitle + "\n"), std::string::npos) << info.out << info.err;
  EXPECT_NE(info.out.find("Encrypted:       yes"), std::string::npos);
  // The "-" argument sends the extracted text to standard output so it can be searched.
  const auto text = test::runCommandCapturing("pdftotext -upw 'user pw' " + test::shellQuoted(path) + " -");
  EXPECT_NE(text.out.find("Secret page 2 (\xE2\x82\xAC)"), std::string::npos) << text.out << text.err;
  const auto outlines =
      test::runCommandCapturing("qpdf --password='user pw' --json --json-key=outlines " + test::shellQuoted(path));
  // Shows that outline titles decrypt as well as page text.
  EXPECT_NE(outlines.out.find("\"title\": \"Entry 2\""), std::string::npos);
}

// Two runs: level 1 is checked against revision 2 with a 40-bit key, and level 2 against revision
// 3 with a 128-bit key. The lambda names the tests Rc4_40 and Rc4_128.
INSTANTIATE_TEST_SUITE_P(Levels, PdfEncryption,
                         ::testing::Values(EncryptionCase{1, "2", "40"}, EncryptionCase{2, "3", "128"}),
                         [](const auto& info) { return std::string("Rc4_") + info.param.keyBits; });

TEST(PdfEncryptionOptions, PermissionsAndRefusals) {
  // Level 0 gives no encryption object, even with an owner password.
  EXPECT_EQ(TPdfEncryption::CreateForLevel(0, "", "owner", kPdfAllPermissions), nullptr);
  // At level 2 an empty owner password is refused.
  EXPECT_THROW(TPdfEncryption::CreateForLevel(2, "user", "", kPdfAllPermissions), EPdfInvalidOperation);
  // Encryption combined with PDF/A is refused when the document is constructed.
  EXPECT_THROW(TPdfDocument(true, true, TPdfEncryption::CreateForLevel(1, "", "o", kPdfAllPermissions)), EPdfInvalidOperation);
  // The flags form the signed P value. All permissions give -4, which clears only the two lowest
  // bits. With no permissions at level 1, the values 4, 8, 16 and 32 are also cleared: -4 - 60 =
  // -64.
  EXPECT_EQ(TPdfEncryptionRC4MD5(1, "", "o", kPdfAllPermissions).PermissionFlags(), -4);
  EXPECT_EQ(TPdfEncryptionRC4MD5(1, "", "o", 0).PermissionFlags(), -64);
  // Level 2 also clears 256, 512, 1024 and 2048: -64 - 3840 = -3904. Printing then adds back 4 and
  // content extraction adds back 16.
  EXPECT_EQ(TPdfEncryptionRC4MD5(2, "", "o", 0).PermissionFlags(), -3904);
  EXPECT_EQ(TPdfEncryptionRC4MD5(2, "", "o", epPrinting | epContentExtraction).PermissionFlags(), -3904 + 4 + 16);

  // The user password is empty, so pdfinfo below opens the file without one and reports the
  // permission bits.
  TPdfDocument doc(true, false, TPdfEncryption::CreateForLevel(2, "", "owner", epPrinting));
  fillPages(doc, 1);
  pdftest::TempDir dir;
  pdftest::SaveToFile(doc, dir.File("print-only.pdf"));
  EXPECT_EQ(pdftest::QpdfCheck(dir.File("print-only.pdf")), "");
  const auto info = test::runCommandCapturing("pdfinfo " + test::shellQuoted(dir.File("print-only.pdf")));
  EXPECT_NE(info.out.find("print:yes copy:no change:no addNotes:no"), std::string::npos) << info.out;
}

TEST(PdfVersion15, ObjectStreamsAndCrossReferenceStream) {
  TPdfDocument doc;
  doc.SetUsePdf15(true);
  fillPages(doc, 3);
  pdftest::TempDir dir;
  const auto path = dir.File("v15.pdf");
  pdftest::SaveToFile(doc, path);
  const std::string file = test::readFile(path);
  // The header is 15 bytes: "%PDF-1.5\n" is 9 bytes, and the comment line of four bytes above 127
  // adds 6 more.
  EXPECT_EQ(file.substr(0, 15), "%PDF-1.5\n%\xF1\xF2\xF3\xF4\n");
  // With no "trailer" or "xref" keywords, the cross-reference must have been written as a stream.
  EXPECT_EQ(file.find("\ntrailer"), std::string::npos);
  EXPECT_EQ(file.find("\nxref"), std::string::npos);
  EXPECT_EQ(pdftest::QpdfCheck(path), "");
  EXPECT_EQ(pdftest::GhostscriptRender(path), "");
  const auto xref = test::runCommandCapturing("qpdf --show-xref " + test::shellQuoted(path));
  // Entries marked compressed show objects stored inside object streams.
  EXPECT_NE(xref.out.find("compressed; stream ="), std::string::npos) << xref.out;
  const auto info = test::runCommandCapturing("pdfinfo " + test::shellQuoted(path));
  EXPECT_NE(info.out.find("PDF version:     1.5"), std::string::npos);
  EXPECT_NE(info.out.find("Pages:           3"), std::string::npos);
  EXPECT_NE(info.out.find(std::string("Title:           ") + kTitle), std::string::npos);

  // With encryption only the cross-reference stream is used.
  TPdfDocument enc(true, false, TPdfEncryption::CreateForLevel(2, "u", "o", kPdfAllPermissions));
  enc.SetUsePdf15(true);
  fillPages(enc, 2);
  pdftest::SaveToFile(enc, dir.File("v15-enc.pdf"));
  // No shell quotes are needed here, because "u" contains no space.
  EXPECT_EQ(pdftest::QpdfCheck(dir.File("v15-enc.pdf"), "u"), "");
  EXPECT_EQ(pdftest::GhostscriptRender(dir.File("v15-enc.pdf"), "u"), "");
}

TEST(PdfA1, MetadataOutputIntentAndIdentifier) {
  // The second flag turns PDF/A-1 on.
  TPdfDocument doc(true, true);
  // A fixed 16-byte identifier makes the /ID check exact. Both halves of the array are expected to
  // equal it.
  doc.SetFileIdentifier({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  fillPages(doc, 1);
  // These strings carry XML markup characters, an apostrophe and the control byte 0x01. Each must
  // be escaped or dropped in the XMP packet.
  doc.Info().SetTitle("Tom & Jerry <\"list\"> \xE2\x82\xAC");
  doc.Info().SetAuthor("O'Brien");
  doc.Info().SetSubject("a\x01z");
  pdftest::TempDir dir;
  const auto path = dir.File("pdfa.pdf");
  pdftest::SaveToFile(doc, path);
  EXPECT_EQ(pdftest::QpdfCheck(path), "");
  EXPECT_EQ(pdftest::GhostscriptRender(path), "");
  const std::string file = test::readFile(path);
  EXPECT_NE(file.find("/ID [<0102030405060708090A0B0C0D0E0F10><0102030405060708090A0B0C0D0E0F10>]"), std::string::npos);
  EXPECT_NE(file.find("/OutputIntents[<</Type/OutputIntent/S/GTS_PDFA1/OutputConditionIdentifier(sRGB)"), std::string::npos);
  EXPECT_NE(file.find("/MarkInfo <</Marked true>>"), std::string::npos);

  // The packet is cut from its opening processing instruction through the closing one. The 19
  // added to end is the length of <?xpacket end="w"?>.
  const std::size_t begin = file.find("<?xpacket begin");
  const std::size_t end = file.find("<?xpacket end=\"w\"?>");
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  const std::string xmp = file.substr(begin, end + 19 - begin);
  test::writeFile(dir.File("meta.xml"), xmp);
  // xmllint with --noout only checks well-formedness. Exit code 0 means the escaped packet parses.
  const auto lint = test::runCommandCapturing("xmllint --noout " + test::shellQuoted(dir.File("meta.xml")));
  EXPECT_EQ(lint.exitCode, 0) << lint.err;
  EXPECT_NE(xmp.find("<rdf:li xml:lang=\"x-default\">Tom &amp; Jerry &lt;&quot;list&quot;&gt; \xE2\x82\xAC</rdf:li>"),
            std::string::npos) << xmp;
  EXPECT_NE(xmp.find("<rdf:Seq><rdf:li>O&apos;Brien</rdf:li></rdf:Seq>"), std::string::npos);
  // The 0x01 control byte of the subject is dropped, leaving "az".
  EXPECT_NE(xmp.find(">az</rdf:li>"), std::string::npos);
  // The creation date is the fixed save date written in ISO form.
  EXPECT_NE(xmp.find("<xmp:CreateDate>2015-03-04T15:16:17</xmp:CreateDate>"), std::string::npos);
  EXPECT_NE(xmp.find("<pdf:Producer>Vedivaz PDF engine 1.18</pdf:Producer>"), std::string::npos);
  EXPECT_NE(xmp.find("<pdfaid:part>1</pdfaid:part>"), std::string::npos);

  // Asking for PDF 1.5 must not raise the version of a PDF/A-1 document.
  doc.SetUsePdf15(true);
  EXPECT_EQ(doc.PdfVersion(), pv14) << "PDF/A-1 stays on PDF 1.4";
}

TEST(PdfA1, SrgbProfileMatchesTheColourManagementLibrary) {
  pdftest::TempDir dir;
  const std::string icc = BuildSrgbIccProfile();
  // Bytes 36 to 39 of an ICC profile header hold the "acsp" signature. The profile size is also
  // expected to be a multiple of four.
  EXPECT_EQ(icc.substr(36, 4), "acsp");
  EXPECT_EQ(icc.size() % 4, 0u);
  test::writeFile(dir.File("srgb.icc"), icc);
  // Five RGB triples are converted to Lab once through the built profile and once through the
  // colour library's built-in sRGB. Each run should print 15 numbers.
  const auto ours =
      test::runCommandCapturing("printf '255 255 255\\n255 0 0\\n0 255 0\\n0 0 255\\n128 64 32\\n' | transicc -n -i " +
                                test::shellQuoted(dir.File("srgb.icc")) + " -o '*Lab'");
  const auto builtin = test::runCommandCapturing(
      "printf '255 255 255\\n255 0 0\\n0 255 0\\n0 0 255\\n128 64 32\\n' | transicc -n -i '*sRGB' -o '*Lab'");
  ASSERT_EQ(ours.exitCode, 0) << ours.err;
  std::istringstream a(ours.out), b(builtin.out);
  std::vector<double> va, vb;
  for (double v; a >> v;) va.push_back(v);
  for (double v; b >> v;) vb.push_back(v);
  ASSERT_EQ(va.size(), 15u) << ours.out;
  ASSERT_EQ(vb.size(), 15u) << builtin.out;
  // Each Lab component must agree with the built-in result to within 0.1.
  for (std::size_t i = 0; i < va.size(); ++i) EXPECT_NEAR(va[i], vb[i], 0.1) << i;
}

TEST(PdfXmp, EscapesMarkupAndDropsWhatXmlCannotCarry) {
  // The five markup characters become entities and control byte 0x02 is dropped. The lone byte
  // 0xFF, which is not valid UTF-8, becomes EF BF BD, the UTF-8 form of U+FFFD.
  EXPECT_EQ(XmlEscape("a&b<c>d\"e'f\x02g\xFFh"), "a&amp;b&lt;c&gt;d&quot;e&apos;fg\xEF\xBF\xBDh");
}

} // namespace
} // namespace foliant
