/*
 * Builds a grid as the grid export does (title, one bordered table with a shaded bold header row,
 * footer) and checks saving it. A saved file is the document plus CRLF, while a stream gets the
 * document alone. Failed saves throw ERTFCannotCreate naming the target and leave the folder as it
 * was. The last check runs unrtf and needs every title, cell and footer text back literally and in
 * order.
 */
#include "rtf/RTFText.h"
#include "rtf/TRTFEngine.h"
#include "RTFTestSupport.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <regex>

namespace fs = std::filesystem;
using namespace foliant;
using namespace foliant::rtftest;

namespace {

using RTFOutputTest = foliant::test::TempFolderTest;
using foliant::test::readFile;

// The document of a small grid as the grid export writes it: title, one table, footer.
void writeGridDocument(TRTFEngine& rtf, const std::vector<std::vector<std::string>>& rows) {
  // The default FontSpec supplies Arial and black, as the expected header shows.
  const FontSpec font;
  WriteTitleAndTableStart(rtf, "Listing title", true);
  for (std::size_t c = 0; c < rows.front().size(); ++c)
    rtf.AddColumn(1400);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    rtf.StartRow();
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      rtf.SetFont(font);
      if (c == 0) {
        // SetFontSize takes the RTF half-point value, so the spec's size is doubled.
        rtf.SetFontSize(2 * font.size);
        rtf.SetColor(font.color);
        rtf.SetAlignment(TRTFAlignment::Left);
      }
      if (r == 0) {
        // The header row is shaded silver and bold; Bold() is checked so \b or \b0 is written only
        // when it changes.
        rtf.SetCellColor(clSilver);
        if (!rtf.Bold())
          rtf.SetBold(true);
      } else if (rtf.Bold()) {
        rtf.SetBold(false);
      }
      rtf.AddText(rows[r][c]);
      rtf.NextCell();
    }
    rtf.EndRow();
  }
  rtf.EndTable();
  rtf.SetAlignment(TRTFAlignment::Center);
  rtf.AddText("Listing footer");
  rtf.NewParagraph();
}

} // namespace

TEST_F(RTFOutputTest, FileHoldsTheDocumentAndCrLf) {
  TRTFEngine rtf;
  writeGridDocument(rtf, {{"Name", "Size"}, {"a.txt", "1"}});
  const fs::path file = m_dir / "out.rtf";
  rtf.SaveToFile(file);
  const std::string bytes = readFile(file);
  EXPECT_EQ(bytes, rtf.GetDocument() + "\r\n");
  // The header lists Arial, then black and silver (192, 192, 192), the colours the grid uses in
  // order.
  EXPECT_TRUE(bytes.starts_with("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil Arial;}}"
                                "{\\colortbl \\red0\\green0\\blue0;\\red192\\green192\\blue192;}\\viewkind4\\uc1"
                                "\\f0\\cf0\\par\\pard\\qc Listing title\\par\\trowd\\trgaph108\\trleft-108\\trqc"
                                "\\clbrdrl\\brdrw10\\brdrs\\brdrcf0"));
  EXPECT_TRUE(bytes.ends_with("\\par}\r\n"));

  std::ostringstream stream;
  rtf.SaveToStream(&stream);
  EXPECT_EQ(stream.str(), rtf.GetDocument());
  // A null stream must be accepted without an exception.
  rtf.SaveToStream(nullptr);
}

TEST_F(RTFOutputTest, OverwriteReplacesTheOldFileOnlyWhenTheNewOneIsComplete) {
  const fs::path file = m_dir / "out.rtf";
  std::ofstream(file) << "old content";
  TRTFEngine rtf;
  rtf.AddText("new");
  rtf.SaveToFile(file);
  EXPECT_EQ(readFile(file), rtf.GetDocument() + "\r\n");

  // A target that cannot be replaced: the error names it and the folder is left as it was.
  const fs::path folder = m_dir / "folder.rtf";
  // A non-empty folder cannot be replaced by the file, so the save must fail and leave the folder
  // and its content.
  fs::create_directories(folder / "inside");
  try {
    rtf.SaveToFile(folder);
    ADD_FAILURE() << "no error";
  } catch (const ERTFCannotCreate& error) {
    EXPECT_TRUE(std::string(error.what()).starts_with("Cannot Create " + folder.string())) << error.what();
  }
  EXPECT_TRUE(fs::is_directory(folder / "inside"));
  // A missing parent folder fails the same way.
  EXPECT_THROW(rtf.SaveToFile(m_dir / "missing" / "out.rtf"), ERTFCannotCreate);
  // Only out.rtf and folder.rtf remain, so failed saves leave no temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 2); // no temporary left
}

TEST_F(RTFOutputTest, UnrtfShowsEveryTextLiterallyAndInOrder) {
  // The test is skipped where unrtf is not installed.
  FOLIANT_REQUIRE_TOOLS("unrtf");
  // Names with non-ASCII characters, braces, a backslash, RTF-like text and a four-byte character.
  const std::vector<std::string> names = {"\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB \xE2\x82\xAC.txt", "a{b}\\c.txt",
                                          "x{\\rtf}}}y", "caf\xC3\xA9 \xF0\x9F\x98\x80.doc", "plain.txt"};
  std::vector<std::vector<std::string>> rows = {{"Name", "Size"}};
  for (std::size_t i = 0; i < names.size(); ++i)
    rows.push_back({names[i], std::to_string(1000 + i)});
  TRTFEngine rtf;
  writeGridDocument(rtf, rows);
  // This text is appended after the footer, so it is expected last.
  rtf.MergeRTF("x{\\rtf}}}y"); // not a document: written as text
  const fs::path file = m_dir / "grid.rtf";
  rtf.SaveToFile(file);

  const std::string text = UnrtfText(file, m_dir);
  std::vector<std::string> expected = {"Listing title", "Name", "Size"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    expected.push_back(names[i]);
    expected.push_back(std::to_string(1000 + i));
  }
  expected.push_back("Listing footer");
  expected.push_back("x{\\rtf}}}y");
  const auto missing = MissingInOrder(text, expected);
  EXPECT_FALSE(missing) << "missing or out of order: " << *missing << "\n" << text;
}
