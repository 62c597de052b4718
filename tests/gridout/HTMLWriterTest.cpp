/*
 * Tests how TCellGrid turns its cells into an HTML table, through BuildHTML (the markup as a
 * string) and SaveAsHTML (a file under the fixture's m_dir). Most checks compare whole cell lines,
 * found with cellLine, or search the built text for one style rule. Style classes are numbered by
 * first use; cell text is escaped unless it is markup; settings add a header, footer and table
 * attributes around the table. The last test saves awkward names and hands the file to xmllint and
 * a Python script to check.
 */
#include "GridTestSupport.h"

#include "gridout/TCellGrid.h"

namespace foliant::test {
namespace {

// Expected at the start of every file SaveAsHTML writes; BuildHTML's string never has it.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// In every expected output here the first row is written with class c0 and the other rows with c1.
TCellGrid listGrid(const std::vector<std::vector<std::string>>& rows) { return gridOf(rows, 1); }

// The line of the n-th written cell (0-based), without its CR LF.
std::string cellLine(const std::string& html, int n) {
  // Each pass searches from one past the last match, so n = 2 finds the third "<td". An empty
  // result means the HTML has fewer than n + 1 cells, which MergedCellsSpan relies on.
  std::size_t at = 0;
  for (int i = 0; i <= n; ++i) {
    at = html.find("<td", i == 0 ? 0 : at + 1);
    if (at == std::string::npos)
      return {};
  }
  // Takes the text from "<td" up to the next CR LF, or to the end if there is none.
  return html.substr(at, html.find("\r\n", at) - at);
}

class GridoutHTMLWriter : public TempFolderTest {};

TEST_F(GridoutHTMLWriter, TheProgramsGridAsADocument) {
  TCellGrid g = listGrid({{"Name", "Size"}, {"a.txt", "12"}});
  // Each line ends in CR LF. The header row gets class c0 with a grey background, and the body
  // rows get c1 with a white one.
  const std::string expected =
      "<style>\r\n"
      ".c0 {background-color: #F0F0F0;color: #000000;font-size:10pt;font-family: Arial;vertical-align: top}\r\n"
      ".c1 {background-color: #FFFFFF;color: #000000;font-size:10pt;font-family: Arial;vertical-align: top}\r\n"
      "</style>\r\n"
      "<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\"  width=\"100%\">\r\n"
      "<tr>\r\n"
      "<td class=\"c0\" nowrap=\"nowrap\">Name</td>\r\n"
      "<td class=\"c0\" nowrap=\"nowrap\">Size</td>\r\n"
      "</tr>\r\n"
      "<tr>\r\n"
      "<td class=\"c1\" nowrap=\"nowrap\">a.txt</td>\r\n"
      "<td class=\"c1\" nowrap=\"nowrap\">12</td>\r\n"
      "</tr>\r\n"
      "</table>\r\n";
  EXPECT_EQ(g.BuildHTML(), expected);
  const fs::path file = m_dir / "list.html";
  g.SaveAsHTML(file);
  // The file holds the same text as BuildHTML, after kBom and before one more CR LF.
  EXPECT_EQ(readFile(file), std::string(kBom) + expected + "\r\n");
}

TEST_F(GridoutHTMLWriter, CellContents) {
  struct Case {
    std::string text;
    TCellKind kind;
    std::string body;
  };
  // Empty or all-blank text becomes &nbsp;. ckText escapes <, >, & and ". ckMarkup text passes
  // through unchanged.
  const std::vector<Case> cases = {
      {"", ckText, "&nbsp;"},
      {"   ", ckText, "&nbsp;"},
      // Every line break is one <br>: a CR LF pair, a lone CR, a lone LF.
      {"a\r\nb", ckText, "a<br>b"},
      {"a\rb\nc", ckText, "a<br>b<br>c"},
      {"<b>x</b>.txt", ckText, "&lt;b&gt;x&lt;/b&gt;.txt"},
      {"Tom & \"Jerry\"", ckText, "Tom &amp; &quot;Jerry&quot;"},
      {"<A href=\"file:///x\">/x</A>", ckMarkup, "<A href=\"file:///x\">/x</A>"},
      {"bad\xFF\x01", ckText, "bad\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"caf\xC3\xA9", ckText, "caf\xC3\xA9"},
  };
  for (const Case& c : cases) {
    TCellGrid g = listGrid({{"H"}, {"x"}});
    g.SetCell(0, 1, c.text, c.kind);
    EXPECT_EQ(cellLine(g.BuildHTML(), 1), "<td class=\"c1\" nowrap=\"nowrap\">" + c.body + "</td>") << c.text;
  }
  // Unlike a body cell, a header cell of blanks is not turned into &nbsp;.
  TCellGrid header = listGrid({{"  "}, {"x"}});
  EXPECT_EQ(cellLine(header.BuildHTML(), 0), "<td class=\"c0\" nowrap=\"nowrap\">  </td>")
      << "a header cell of blanks keeps them";

  TCellGrid special = listGrid({{"H"}, {"caf\xC3\xA9 \xC2\xA9 <x>"}});
  special.HTMLSettings().ConvertSpecialChars = true;
  special.HTMLSettings().NonBreakingText = true;
  // ConvertSpecialChars writes characters as named entities. NonBreakingText turns spaces into
  // &nbsp;. Both still escape the angle brackets.
  EXPECT_EQ(cellLine(special.BuildHTML(), 1),
            "<td class=\"c1\" nowrap=\"nowrap\">caf&eacute;&nbsp;&copy;&nbsp;&lt;x&gt;</td>");
}

TEST_F(GridoutHTMLWriter, StylesAreSharedAndNumberedByFirstUse) {
  TCellGrid g = listGrid({{"A", "B", "C"}, {"1", "2", "3"}, {"4", "5", "6"}});
  g.SetBands({.Active = true, .PrimaryColor = clWhite, .SecondaryColor = clAqua});
  g.SetColumnStyle(2, {.Alignment = taRightJustify});
  g.SetWordWrap(true);
  // Trace: header c0. Row 1 is white, so columns 0 and 1 get c1 and the right-aligned column 2
  // gets c2. Row 2 is aqua, giving c3 and c4. So there is no c5, and cells 3 to 8 are the two body
  // rows.
  const std::string html = g.BuildHTML();
  EXPECT_NE(html.find(".c1 {background-color: #FFFFFF;"), std::string::npos);
  EXPECT_NE(html.find(".c2 {background-color: #FFFFFF;color: #000000;font-size:10pt;font-family: Arial;"
                      "text-align: right;vertical-align: top}"),
            std::string::npos);
  EXPECT_NE(html.find(".c3 {background-color: #00FFFF;"), std::string::npos) << "aqua is 00FFFF in RGB";
  EXPECT_EQ(html.find(".c5"), std::string::npos);
  EXPECT_EQ(cellLine(html, 3), "<td class=\"c1\">1</td>") << "word wrap drops nowrap";
  EXPECT_EQ(cellLine(html, 5), "<td class=\"c2\">3</td>");
  EXPECT_EQ(cellLine(html, 8), "<td class=\"c4\">6</td>");

  g.HTMLSettings().SaveColor = false;
  // With SaveColor off, the style rules leave out the background and text colours.
  EXPECT_NE(g.BuildHTML().find(".c0 {font-size:10pt;font-family: Arial;vertical-align: top}"), std::string::npos);
}

TEST_F(GridoutHTMLWriter, ACellsOwnStyleGetsItsOwnClass) {
  TCellGrid g = listGrid({{"A", "B"}, {"1", "2"}, {"3", "4"}});
  g.SetCellStyle(1, 1, {.Alignment = taCenter});
  const std::string html = g.BuildHTML();
  // The centred cell is column 1 of row 1, the fourth cell written. Only it gets a new class, c2;
  // cell 5 in the same column keeps c1.
  EXPECT_EQ(cellLine(html, 2), "<td class=\"c1\" nowrap=\"nowrap\">1</td>");
  EXPECT_EQ(cellLine(html, 3), "<td class=\"c2\" nowrap=\"nowrap\">2</td>");
  EXPECT_EQ(cellLine(html, 5), "<td class=\"c1\" nowrap=\"nowrap\">4</td>");
  EXPECT_NE(html.find(".c2 {background-color: #FFFFFF;color: #000000;font-size:10pt;font-family: Arial;"
                      "text-align: center;vertical-align: top}"),
            std::string::npos);
}

TEST_F(GridoutHTMLWriter, MergedCellsSpan) {
  TCellGrid g = listGrid({{"A", "B", "C", "D"}, {"wide", "x", "y", "z"}, {"1", "2", "3", "4"}});
  g.MergeCells(0, 1, 3, 2);
  const std::string html = g.BuildHTML();
  // The merge starts at column 0, row 1, spanning three columns and two rows. Cells it covers are
  // not written, so row 2 has only its last cell and there is no eighth cell.
  EXPECT_EQ(cellLine(html, 4), "<td class=\"c1\" colspan=\"3\" rowspan=\"2\" nowrap=\"nowrap\">wide</td>");
  EXPECT_EQ(cellLine(html, 5), "<td class=\"c1\" nowrap=\"nowrap\">z</td>");
  EXPECT_EQ(cellLine(html, 6), "<td class=\"c1\" nowrap=\"nowrap\">4</td>");
  EXPECT_EQ(cellLine(html, 7), "");
}

TEST_F(GridoutHTMLWriter, SettingsShapeTheDocument) {
  TCellGrid g = listGrid({{"A", "B"}, {"1", "2"}});
  THTMLSettings& s = g.HTMLSettings();
  s.XHTML = true;
  s.HeaderText = "<h1>List</h1>";
  s.Summary = "files";
  s.TableStyle = "class=\"t\"";
  s.SuffixTag = "<p>end</p>";
  s.FooterText = "<p>footer</p>";
  s.ColWidths = {40, 60};
  s.HeaderFile = (m_dir / "head.txt").string();
  s.FooterFile = (m_dir / "foot.txt").string();
  writeFile(s.HeaderFile, "<!-- top -->\n");
  writeFile(s.FooterFile, "<!-- bottom -->");
  const fs::path file = m_dir / "x.html";
  g.SaveAsHTML(file);
  const std::string html = readFile(file);
  // Order at the top: kBom, the header file's text with its LF written as CR LF, the XML
  // declaration and XHTML doctype, then HeaderText directly before the style block.
  EXPECT_TRUE(html.starts_with(std::string(kBom) + "<!-- top -->\r\n<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                                   "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"\r\n"
                                                   "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n"
                                                   "<HTML xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" "
                                                   "lang=\"en\">\r\n<h1>List</h1><style>\r\n"))
      << html;
  // Summary and TableStyle go into the table tag between its fixed attributes and the width.
  EXPECT_NE(html.find("<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\" summary=\"files\"  class=\"t\"  "
                      "width=\"100%\">\r\n"),
            std::string::npos);
  EXPECT_NE(html.find(">B</td>"), std::string::npos);
  // ColWidths go on the header row's cells only, so column 1 gets width=60.
  EXPECT_EQ(cellLine(html, 1), "<td class=\"c0\" nowrap=\"nowrap\" width=60>B</td>");
  EXPECT_EQ(cellLine(html, 3), "<td class=\"c1\" nowrap=\"nowrap\">2</td>") << "body widths only without header row";
  // After the table come SuffixTag, FooterText, the closing tag, a blank line, and the footer
  // file's text ended with CR LF.
  EXPECT_TRUE(html.ends_with("</table>\r\n<p>end</p>\r\n<p>footer</p>\r\n</HTML>\r\n\r\n<!-- bottom -->\r\n"));

  s.HeaderFile = (m_dir / "missing.txt").string();
  // A header file that cannot be read throws, and the file saved before is left as it was.
  EXPECT_THROW(g.SaveAsHTML(file), std::runtime_error);
  EXPECT_TRUE(readFile(file).starts_with(std::string(kBom) + "<!-- top -->")) << "the old file stays";
}

TEST_F(GridoutHTMLWriter, WithoutEncodingNonAsciiBecomesQuestionMarks) {
  TCellGrid g = listGrid({{"H"}, {"caf\xC3\xA9 \xF0\x9F\x8E\x89"}});
  const fs::path file = m_dir / "ascii.html";
  // Each non-ASCII character becomes one question mark, whatever its byte length. With
  // ConvertSpecialChars, a character that has a named entity is written as the entity instead.
  g.SaveAsHTML(file, false, false);
  EXPECT_NE(readFile(file).find(">caf? ?</td>"), std::string::npos);
  g.HTMLSettings().ConvertSpecialChars = true;
  g.SaveAsHTML(file, false, false);
  EXPECT_NE(readFile(file).find(">caf&eacute; ?</td>"), std::string::npos);
}

TEST_F(GridoutHTMLWriter, LinksWhenTheGridShowsURLs) {
  TCellGrid g = listGrid({{"H"}, {"http://x/?a=1&b"}});
  g.URLSettings().URLShow = true;
  EXPECT_EQ(cellLine(g.BuildHTML(), 1),
            "<td class=\"c1\" nowrap=\"nowrap\"><a href=\"http://x/?a=1&amp;b\">x/?a=1&amp;b</a></td>");
}

TEST_F(GridoutHTMLWriter, OutsideReadersSeeHostileNamesAsText) {
  std::vector<std::vector<std::string>> rows = {{"Name", "Index"}};
  const std::vector<std::string> names = hostileNames();
  for (std::size_t i = 0; i < names.size(); ++i)
    rows.push_back({names[i], std::to_string(i)});
  TCellGrid g = listGrid(rows);
  const fs::path file = m_dir / "names.html";
  g.SaveAsHTML(file);

  const CommandResult lint = runCommandCapturing("xmllint --html --noout " + shellQuoted(file));
  EXPECT_EQ(lint.exitCode, 0);
  EXPECT_EQ(lint.err, "") << "xmllint found errors";
  const CommandResult count = runCommandCapturing("xmllint --html --xpath 'count(//tr)' " + shellQuoted(file));
  // count(//tr) must equal rows.size(): one tr for the header and one for each name.
  EXPECT_EQ(count.out, std::to_string(rows.size()) + "\n");

  const fs::path expected = m_dir / "expected.txt";
  writeFile(expected, hexTable(rows));
  const CommandResult check = runCommandCapturing(python() + " " + shellQuoted(testScript("check_html.py")) + " " +
                                                  shellQuoted(file) + " " + shellQuoted(expected));
  // check_html.py compares the saved file with hexTable(rows), written to expected.txt.
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

} // namespace
} // namespace foliant::test
