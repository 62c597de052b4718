#pragma once
// The reports the PDF export tests write, and what the outside readers say about the files.

#include "platform/print/Printer.h"
#include "report/TGDIPages.h"

#include <filesystem>
#include <memory>
#include <string>

namespace foliant::pdfexporttest {

inline const std::string kListTitle = "John\xE2\x80\x99s \xE2\x82\xAC list";                 // John’s € list
inline const std::string kJournal = "\xD0\x96\xD1\x83\xD1\x80\xD0\xBD\xD0\xB0\xD0\xBB.txt"; // Журнал.txt
inline const std::string kEuro = "12 \xE2\x82\xAC";                                           // 12 €
inline const std::string kOddName = "a(b)c\\d.txt";
// A character Liberation Sans (Arial) lacks and DejaVu Sans and DejaVu Sans Mono have.
inline const std::string kSnowman = "Snow \xE2\x98\x83";
inline const std::string kCaption = "  Folder report: " + kJournal + "  ";
// The outline as OutlineLines gives it back.
inline const std::string kOutline = "1 Chapter one\n2 Section A\n2 Section B\n1 " + kListTitle + "\n";

// Three pages laid out on `printer` (null: A4 at the screen's resolution): a header, a
// footer text and "Page %d of %d"; titles at outline levels 1, 2, 2 on page 1 and 1 on
// page 3, where the last one is the bookmark "later" that a line on page 1 links to.
std::unique_ptr<TGDIPages> MakeThreePageReport(Printer* printer);
// The same layout on `report` (BeginDocument to EndDocument), and a report ready for it.
void LayOutThreePageReport(TGDIPages& report);
std::unique_ptr<TGDIPages> MakeEmptyReport(Printer* printer);
// A plain report of `pages` pages.
std::unique_ptr<TGDIPages> MakeReportOfPages(int pages);

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// "page P: link to page Q" for each link annotation with a destination, one per line.
std::string LinkTargets(const std::filesystem::path& pdf, const std::string& password = "");
// pdfinfo's report (extra options before the file name).
std::string PdfInfo(const std::filesystem::path& pdf, const std::string& options = "");
// The text of page `page` (1-based).
std::string PageText(const std::filesystem::path& pdf, int page, const std::string& options = "");

// What pdffonts lists: WinAnsi TrueType fonts and CID TrueType Identity-H fonts with a
// ToUnicode map, and whether every font is embedded.
struct FontSummary {
  bool WinAnsiTrueType = false;
  bool UnicodeIdentityH = false;
  bool AllEmbedded = true;
};
FontSummary SummarizeFonts(const std::string& pdffontsOutput);

// The names of the entries of `folder` (to see that no temporary file was left).
std::string FolderEntries(const std::filesystem::path& folder);

} // namespace foliant::pdfexporttest
