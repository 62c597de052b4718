#pragma once
// The Dir Tree as report pages (print, preview and PDF): Arial 10 on the printer's
// orientation, the header line, the footer the preferences ask for, the folder's path as a
// title with a rule, the tree's formatted lines, and the counts between two rules.

#include "output/dirtree/DirTreeLines.h"
#include "report/TGDIPages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace foliant {

class Printer;
class TRichTextDocument;

// The footer of the preferences.
struct TDirTreeFooter {
  bool dateTime = false;    // FooterDT: the date and time at the left margin
  std::string dateTimeText; // what it shows
  bool pageNumbers = false; // FooterPN: "Page %d of %d" at the right margin
  std::string text;         // FooterStr, centred between the margins' ends
};

struct TDirTreeReportContent {
  std::string caption; // the header line ("Header:")
  std::string heading; // the title: the folder's path
  const TRichTextDocument* lines = nullptr;
  std::int64_t folders = 0;
  std::int64_t files = 0;
  TDirTreeFooter footer;

  // The report of a scanned tree: its heading shown on one line and its counts, with the
  // tree's lines as DirTreeToRichText lays them out (kept by the caller).
  static TDirTreeReportContent Of(const TDirTreeText& text, const TRichTextDocument& lines, std::string caption,
                                  TDirTreeFooter footer);
};

// What a long layout tells while it runs; either may be left empty.
struct TDirTreeLayoutProgress {
  // After each page: how many characters of the tree's text are laid out.
  std::function<void(int placed, int length)> textPlaced;
  // After each page got its number, the last step.
  std::function<void(int numbered, int pageCount)> pagesNumbered;
};

// A finished report (EndDocument done) laid out for `printer` (null: no printer installed,
// A4 at the screen's resolution).
[[nodiscard]] std::unique_ptr<TGDIPages> LayOutDirTreeReport(Printer* printer, const TDirTreeReportContent& content,
                                                           const TDirTreeLayoutProgress& progress = {});

} // namespace foliant
