#pragma once
// The report the preview's widget tests show: three A4 pages at 96 dpi. Page 1 holds a
// title and a line that links to the bookmark "end" on page 3; page 2 a line of text.

#include "tests/report/ReportFixture.h"

namespace foliant::testing {

class PreviewTestReport : public ScreenReport {
protected:
  PreviewTestReport() {
    report().SetDocumentCaption("Preview test");
    report().BeginDocument();
    report().WriteTitle("Contents", false, 0);
    report().DrawTextLine("Go to the end", 0, "", "end");
    report().OpenNewPage();
    report().WriteText("The middle page");
    report().OpenNewPage();
    report().WriteTitle("Closing words", false, 1);
    report().DrawTextLine("The end", 0, "end", "");
    report().EndDocument();
  }
};

} // namespace foliant::testing
