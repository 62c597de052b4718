// A report printed through the Qt printer into a PDF file, checked by outside readers.
#include "ReportTestSupport.h"

#include "tests/support/QtTestApp.h"

#include "platform/gfx/EmfFormatError.h"
#include "platform/print/QtPrinter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace foliant {
namespace {

::testing::Environment* const qtApp = ::testing::AddGlobalTestEnvironment(new test::QtTestApp);

using test::runCommand;

class ReportOnQtPrinter : public ::testing::Test {
protected:
  // Each test writes its PDF into this temporary folder, so the last test can count what is left
  // there.
  ReportOnQtPrinter() : m_dir("foliant-report-print") {}

  // Three pages with a word of their own and the page-number footer.
  static void layOut(TGDIPages& report) {
    report.SetDocumentCaption("Printed report");
    report.BeginDocument();
    // The right alignment is only for the footer. PopLayout brings back the earlier layout for the
    // body text.
    report.PushLayout();
    report.SetTextAlignment(raRight);
    // The footer is filled in on each page with that page's number and the page count, which is
    // checked as "Page n of 3".
    report.AddPageNumberFooterAt("Page %d of %d", report.RightMarginPosMm());
    report.PopLayout();
    const char* words[] = {"Alpha", "Bravo", "Charlie"};
    for (int page = 0; page < 3; ++page) {
      if (page > 0)
        report.OpenNewPage();
      report.WriteTitle(std::string(words[page]) + " section", true);
      report.WriteText(std::string("Body text of the ") + words[page] + " page");
    }
    report.EndDocument();
  }
  std::string pageText(const std::filesystem::path& file, int page) {
    const std::string n = std::to_string(page);
    // Extracts only page n to standard output. Errors are merged into the result so they show in
    // the failure message.
    return runCommand("pdftotext -f " + n + " -l " + n + " '" + file.string() + "' - 2>&1");
  }

  static std::string pdfPageCount(const std::filesystem::path& file) {
    // pdfinfo prints a "Pages:" line, and awk keeps its value. The trailing newlines are stripped
    // so the result compares equal to a bare number.
    std::string n = runCommand("pdfinfo '" + file.string() + "' | awk '/^Pages:/ {print $2}'");
    while (!n.empty() && n.back() == '\n')
      n.pop_back();
    return n;
  }

  test::TempFolder m_dir;
};

TEST_F(ReportOnQtPrinter, EveryPageReachesThePdfWithItsText) {
  const auto file = m_dir.path() / "report.pdf";
  auto printer = QtPrinter::toPdfFile(file, 300);
  TGDIPages report(printer.get());
  layOut(report);
  ASSERT_EQ(report.PageCount(), 3);
  ASSERT_TRUE(report.PrintPageRange(1, 0));

  // qpdf reports that exact phrase when the file's structure is valid. The whole output goes into
  // the failure message otherwise.
  const std::string check = runCommand("qpdf --check '" + file.string() + "' 2>&1");
  EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
  const char* words[] = {"Alpha", "Bravo", "Charlie"};
  for (int page = 1; page <= 3; ++page) {
    const std::string text = pageText(file, page);
    EXPECT_NE(text.find(std::string(words[page - 1]) + " section"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("Body text of the ") + words[page - 1] + " page"), std::string::npos) << text;
    EXPECT_NE(text.find("Page " + std::to_string(page) + " of 3"), std::string::npos) << text;
  }
  EXPECT_EQ(pdfPageCount(file), "3");
}

TEST_F(ReportOnQtPrinter, APageRangeAndAFailedJobThatLeavesNoFile) {
  const auto file = m_dir.path() / "range.pdf";
  auto printer = QtPrinter::toPdfFile(file, 300);
  TGDIPages report(printer.get());
  layOut(report);
  // Pages 2 and 3 of the report become pages 1 and 2 of the PDF.
  ASSERT_TRUE(report.PrintPageRange(2, 3));
  EXPECT_NE(pageText(file, 1).find("Bravo section"), std::string::npos);
  EXPECT_NE(pageText(file, 2).find("Charlie section"), std::string::npos);
  EXPECT_EQ(pdfPageCount(file), "2");

  // The third page is damaged: the job is aborted and the earlier file stays as it was.
  const auto before = std::filesystem::last_write_time(file);
  const std::vector<std::uint8_t> damaged{0x78, 0x9c};
  // The page at index 2, the third, is replaced with bytes that cannot be read as a metafile.
  report.StorePageMetafile(2, damaged);
  EXPECT_ANY_THROW(report.PrintPageRange(1, 0));
  EXPECT_FALSE(printer->printing());
  // The aborted job leaves the earlier file untouched, with the same write time.
  EXPECT_EQ(std::filesystem::last_write_time(file), before);
  // The folder still holds only that file, so the failed job left no partial output behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.path()), std::filesystem::directory_iterator()), 1);
}

} // namespace
} // namespace foliant
