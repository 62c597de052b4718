/*
 * Builds the reports that the PDF export tests write, and runs outside PDF tools on the written
 * files to turn what they report into strings the tests compare. Every report is made through
 * newReport, so the reference screen resolution is 96 dpi and the font is 10-point Arial before
 * anything is laid out. The report builders go from BeginDocument to EndDocument. The reader
 * helpers pass shell commands to pdftest::ReaderOutput or pdftest::PdfToText and quote the file
 * names with test::shellQuoted.
 */
#include "ReportPdfTestSupport.h"

#include "platform/base/TextMeasurer.h"
#include "tests/pdf/PdfTestSupport.h"

#include <algorithm>
#include <iterator>
#include <sstream>
#include <vector>

namespace foliant::pdfexporttest {
namespace {

// The reference dpi is set before the report is constructed, so everything the report measures
// from then on uses 96 dpi.
std::unique_ptr<TGDIPages> newReport(Printer* printer) {
  setReferenceScreenDpi(96);
  auto report = std::make_unique<TGDIPages>(printer);
  report->SetFont(FontSpec{"Arial", 10});
  return report;
}

void addHeaderAndFooters(TGDIPages& report) {
  report.AddHeaderLine("Header of the report");
  // PushLayout and PopLayout enclose the footers' 8-point size and alignments, so the body written
  // afterwards goes back to the layout it had before.
  report.PushLayout();
  report.SetFontSize(8);
  report.SetTextAlignment(raLeft);
  report.AddFooterTextAt("Printed today", report.LeftMarginPosMm());
  report.SetTextAlignment(raRight);
  report.AddPageNumberFooterAt("Page %d of %d", report.RightMarginPosMm());
  report.PopLayout();
}

} // namespace

void LayOutThreePageReport(TGDIPages& report) {
  report.SetDocumentCaption(kCaption);
  report.BeginDocument();
  addHeaderAndFooters(report);
  report.WriteTitle("Chapter one", true, 1);
  // The last argument, "later", is the bookmark that the final level-1 title creates. This gives
  // the link from page 1 to page 3 that LinkTargets reports.
  report.DrawTextLine("Go to the list", 0, "", "later");
  report.WriteTitle("Section A", false, 2);
  report.WriteText(kJournal);
  report.WriteText(kEuro);
  report.WriteTitle("Section B", false, 2);
  report.WriteText(kOddName);
  report.WriteText(kSnowman);
  // Filler lines are written until the page counter reaches 3, so the final title lands on page 3
  // whatever the font metrics are. `i` only numbers the lines.
  for (int i = 0; report.PageCounter() < 3; ++i)
    report.WriteText("Body line " + std::to_string(i));
  report.WriteTitle(kListTitle, false, 1, "later");
  report.WriteText("Last line");
  report.EndDocument();
}

std::unique_ptr<TGDIPages> MakeThreePageReport(Printer* printer) {
  std::unique_ptr<TGDIPages> report = newReport(printer);
  LayOutThreePageReport(*report);
  return report;
}

std::unique_ptr<TGDIPages> MakeEmptyReport(Printer* printer) { return newReport(printer); }

std::unique_ptr<TGDIPages> MakeReportOfPages(int pages) {
  std::unique_ptr<TGDIPages> report = newReport(nullptr);
  report->SetDocumentCaption("Plain report");
  report->BeginDocument();
  // Lines are written until the report holds `pages` pages. The last line written is the one that
  // opened the last page.
  for (int i = 0; report->PageCount() < pages; ++i)
    report->WriteText("Line " + std::to_string(i));
  report->EndDocument();
  return report;
}

std::string LinkTargets(const std::filesystem::path& pdf, const std::string& password) {
  // qpdf's JSON is piped into this script. The script resolves reference strings ending in " R"
  // through the "obj:" entries, walks each page's /Annots, and for each /Link with a /Dest prints
  // the 1-based position of the destination's first element in the page list.
  static constexpr const char* kScript =
      "import json,sys\n"
      "d = json.load(sys.stdin)\n"
      "objects = d['qpdf'][1]\n"
      "def resolve(v):\n"
      "    if isinstance(v, str) and v.endswith(' R'):\n"
      "        o = objects['obj:' + v]\n"
      "        return o['value'] if 'value' in o else o['stream']['dict']\n"
      "    return v\n"
      "pages = [p['object'] for p in d['pages']]\n"
      "for i, page in enumerate(pages):\n"
      "    for a in resolve(resolve(page).get('/Annots', [])):\n"
      "        a = resolve(a)\n"
      "        if a.get('/Subtype') == '/Link' and '/Dest' in a:\n"
      "            print('page %d: link to page %d' % (i + 1, pages.index(resolve(a['/Dest'])[0]) + 1))\n";
  pdftest::TempDir dir;
  test::writeFile(dir.File("links.py"), kScript);
  // An empty password adds no --password option at all.
  const std::string pw = password.empty() ? "" : " --password=" + password;
  return pdftest::ReaderOutput("qpdf" + pw + " --json " + test::shellQuoted(pdf) + " | " + FOLIANT_SYSTEM_PYTHON + " " +
                                   test::shellQuoted(dir.File("links.py")),
                               "reading links");
}

std::string PdfInfo(const std::filesystem::path& pdf, const std::string& options) {
  return pdftest::ReaderOutput("pdfinfo " + options + " " + test::shellQuoted(pdf), "pdfinfo");
}

std::string PageText(const std::filesystem::path& pdf, int page, const std::string& options) {
  const std::string n = std::to_string(page);
  return pdftest::PdfToText(pdf, options + " -f " + n + " -l " + n);
}

// pdffonts' columns end with "emb sub uni object ID" (the ID being two numbers).
FontSummary SummarizeFonts(const std::string& pdffontsOutput) {
  FontSummary summary;
  std::istringstream lines(pdffontsOutput);
  std::string line;
  // The loop body is empty because getline does the work: it skips pdffonts' column-name line and
  // its dashed rule.
  for (int header = 0; header < 2 && std::getline(lines, line); ++header) {
  }
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::vector<std::string> w{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
    // Columns are counted from the end because a font name or type can hold spaces (as "CID
    // TrueType" does). After emb come sub, uni and the two numbers of the object ID, so emb is
    // fifth from the end and uni third. Lines with fewer than six words are skipped.
    if (w.size() < 6)
      continue;
    const std::string& emb = w[w.size() - 5];
    const std::string& uni = w[w.size() - 3];
    // AllEmbedded starts true, so output with no font lines reports every font as embedded.
    summary.AllEmbedded = summary.AllEmbedded && emb == "yes";
    // A "CID TrueType" line also contains " TrueType ", so the WinAnsi test is what keeps such a
    // line from counting here.
    if (line.find(" TrueType ") != std::string::npos && line.find("WinAnsi") != std::string::npos)
      summary.WinAnsiTrueType = true;
    if (line.find("CID TrueType") != std::string::npos && line.find("Identity-H") != std::string::npos && uni == "yes")
      summary.UnicodeIdentityH = true;
  }
  return summary;
}

std::string FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // The names are sorted because directory iteration order is unspecified, and sorting makes the
  // result comparable.
  std::sort(names.begin(), names.end());
  std::string all;
  for (const std::string& name : names)
    all += name + "\n";
  return all;
}

} // namespace foliant::pdfexporttest
