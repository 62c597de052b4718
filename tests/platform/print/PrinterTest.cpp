/*
 * Tests paper sizes taken from locales, checked against what the C library's `locale -k LC_PAPER`
 * says. It also tests FakePrinter's page geometry, job life cycle and recorded pages, and
 * QtPrinter's PDF output, checked with the outside tools qpdf and pdftotext. Pages recorded by
 * EmfRecorder at a printer's resolution are placed on the paper through drawPage, and FakePrinter
 * keeps each printed page as EMF bytes that EmfReader walks. The global QtTestApp environment is
 * registered once, before any test runs, for every test in the file.
 */
#include "../gfx/TestFonts.h"
#include "tests/support/CompiledLocales.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestProcess.h"

#include "platform/gfx/EmfPlayer.h"
#include "platform/gfx/EmfRecorder.h"
#include "platform/gfx/EmfReader.h"
#include "platform/gfx/EmfRecordType.h"
#include "platform/gfx/EmfRecords.h"
#include "platform/print/FakePrinter.h"
#include "platform/os/AtomicFile.h"
#include "platform/print/QtPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace foliant {
namespace {

::testing::Environment* const qtApp = ::testing::AddGlobalTestEnvironment(new test::QtTestApp);

using test::runCommand;

using testing::arial;

// What the C library says of a locale's paper (`locale -k LC_PAPER`), as a size.
PaperSize glibcPaper(const std::string& environment, const std::string& locale) {
  // The environment prefix lets a caller point the command at locales compiled elsewhere; stderr
  // is dropped so a missing locale does not add noise to the output.
  const std::string said = runCommand(environment + "LC_ALL=" + test::shellQuoted(locale) + " locale -k LC_PAPER 2>/dev/null");
  const std::size_t height = said.find("height="), width = said.find("width=");
  EXPECT_NE(height, std::string::npos) << said;
  EXPECT_NE(width, std::string::npos) << said;
  // A3 is a size neither branch below returns, so a comparison with it fails on top of the two
  // failures above.
  if (height == std::string::npos || width == std::string::npos)
    return PaperSize::A3;
  // The offsets 7 and 6 skip "height=" and "width="; for example "height=297" and "width=210" give
  // h 297 and w 210, which is A4.
  const int h = std::atoi(said.c_str() + height + 7), w = std::atoi(said.c_str() + width + 6);
  // 216 by 279 mm is Letter. Anything else must be 210 by 297, and if not it is flagged but still
  // returned as A4.
  if (w == 216 && h == 279)
    return PaperSize::Letter;
  EXPECT_TRUE(w == 210 && h == 297) << locale << ": " << said;
  return PaperSize::A4;
}

// Every locale installed here takes the paper its own LC_PAPER data give, as does a name
// that is not installed: the C locale's, as the C library falls back.
TEST(LocalePaper, EveryInstalledLocaleTakesThePaperOfItsData) {
  std::istringstream installed(runCommand("locale -a"));
  // Seeded with an empty name and two names that are not installed. The empty name goes to
  // PaperSizeOfLocale as it is, but to the C library as "C".
  std::vector<std::string> names{"", "xx_YY.UTF-8", "en_ZZ"};
  for (std::string name; std::getline(installed, name);)
    if (!name.empty())
      names.push_back(name);
  // Three seeded names plus at least one line from locale -a make four.
  ASSERT_GE(names.size(), 4u) << "locale -a lists at least C and POSIX";
  for (const std::string& name : names)
    EXPECT_EQ(PaperSizeOfLocale(name), glibcPaper("", name.empty() ? "C" : name)) << name;
}

// Locales whose paper no guess from the country's name gets right (Bolivia prints on
// Letter, the Dominican Republic on A4), compiled here when the machine lacks them.
TEST(LocalePaper, TheLocalesDataDecideNotItsCountry) {
  const test::CompiledLocales locales({"es_BO.UTF-8", "es_DO.UTF-8", "en_US.UTF-8", "de_DE.UTF-8"});
  ASSERT_EQ(locales.missing(), "");
  const struct {
    const char* locale;
    PaperSize paper;
  } cases[] = {{"es_BO.UTF-8", PaperSize::Letter}, {"es_DO.UTF-8", PaperSize::A4}, {"en_US.UTF-8", PaperSize::Letter},
               {"de_DE.UTF-8", PaperSize::A4}};
  for (const auto& c : cases) {
    EXPECT_EQ(PaperSizeOfLocale(c.locale), c.paper) << c.locale;
    // Checking the C library too keeps the table's expected sizes tied to the locale data rather
    // than to this table alone.
    EXPECT_EQ(glibcPaper(locales.shellPrefix(), c.locale), c.paper) << c.locale;
  }
}

TEST(FakePrinter, IsAnA4PrinterAt600Dpi) {
  FakePrinter printer;
  const PrinterCaps c = printer.caps();
  EXPECT_EQ(c.dpiX, 600);
  EXPECT_EQ(c.paperWidthPx, 4961);
  // 297 mm at 600 dpi is 7015.7 pixels, rounded to 7016; 210 mm gives 4960.6, rounded to 4961.
  EXPECT_EQ(c.paperHeightPx, 7016);
  EXPECT_EQ(c.offsetXPx, 100);
  // The page is the paper less a 100-pixel offset on each side: 4961 - 200 = 4761.
  EXPECT_EQ(c.pageWidthPx, 4761);
  EXPECT_NEAR(c.paperWidthMm(), 210.0, 0.05);
  // The paper rect is in page pixels, with the origin at the printable corner, so the paper begins
  // at -100. Its right edge is 4761 + 100 = 4861 and its bottom is 7016 - 100 = 6916.
  EXPECT_EQ(c.paperRect(), (Rect{-100, -100, 4861, 6916}));
  printer.setOrientation(PrinterOrientation::Landscape);
  EXPECT_EQ(printer.caps().paperWidthPx, 7016);
  printer.setPaperSize(PaperSize::Letter);
  // Landscape survives the change of paper: Letter's short side, 8.5 in at 600 dpi, is 5100 and
  // becomes the height.
  EXPECT_EQ(printer.caps().paperHeightPx, 5100);
}

TEST(FakePrinter, RecordsEveryPageOfAJob) {
  FakePrinter printer;
  printer.setJobName("Directory list");
  printer.beginDoc();
  // Orientation is fixed once a job has begun.
  EXPECT_THROW(printer.setOrientation(PrinterOrientation::Landscape), PrinterError);
  EXPECT_EQ(printer.pageNumber(), 1);
  printer.canvas().setFont(arial(-100));
  printer.canvas().textOut({0, 0}, "Page one");
  printer.newPage();
  // A new page starts with a fresh state.
  EXPECT_EQ(printer.canvas().mapMode(), MM_TEXT);
  printer.canvas().setMapMode(MM_LOMETRIC);
  printer.canvas().textOut({100, -100}, "Page two");
  printer.endDoc();
  EXPECT_FALSE(printer.printing());
  EXPECT_THROW(printer.canvas(), PrinterError);
  ASSERT_EQ(printer.pages().size(), 2u);
  EXPECT_EQ(printer.lastJobName(), "Directory list");
  const EmfReader second(printer.pages()[1]);
  // The page's device is the printable area at 600 dpi: 4761 by 7016 - 200 = 6816 pixels.
  EXPECT_EQ(deviceOf(second.header()), (DeviceInfo{600, 600, 4761, 6816}));
  bool found = false;
  // found keeps the verdict of the last text record only, so "Page two" must be the page's last
  // text.
  for (EmfRecordView r : second)
    if (r.type() == EMR_EXTTEXTOUTW)
      found = decodeExtTextOut(r).text == u"Page two";
  EXPECT_TRUE(found);
}

TEST(FakePrinter, AFailedJobIsAbortedAndLeavesNoPages) {
  FakePrinter printer;
  printer.beginDoc();
  printer.canvas().textOut({0, 0}, "first");
  printer.failNext(true);
  EXPECT_THROW(printer.newPage(), PrinterError);
  // The abort of the failed job throws away the page already drawn, so no pages are left.
  printer.abort();
  EXPECT_FALSE(printer.printing());
  EXPECT_EQ(printer.abortedJobs(), 1);
  EXPECT_EQ(printer.finishedJobs(), 0);
  EXPECT_TRUE(printer.pages().empty());
  printer.abort(); // no job: nothing happens
  EXPECT_EQ(printer.abortedJobs(), 1);
  printer.failNext(true);
  // A failing start leaves no job running.
  EXPECT_THROW(printer.beginDoc(), PrinterError);
  EXPECT_FALSE(printer.printing());
}

// A report page recorded at the printer's resolution, as the report engine stores it.
std::vector<std::uint8_t> recordedPage(const PrinterCaps& caps, const char* text) {
  // The recorder's device is the whole paper, so record coordinates are paper pixels.
  EmfRecorder page({caps.dpiX, caps.dpiY, caps.paperWidthPx, caps.paperHeightPx});
  page.setFont(arial(-100));
  page.setBkMode(TRANSPARENT);
  page.textOut({600, 600}, text);
  page.setBrush({BS_SOLID, clBlack});
  page.rectangle({200, 200, 400, 400});
  return page.finish();
}

TEST(FakePrinter, PlacesRecordedPagesOnThePaper) {
  FakePrinter printer;
  const PrinterCaps caps = printer.caps();
  const auto bytes = recordedPage(caps, "Stored page");
  const EmfReader stored(bytes);
  printer.beginDoc();
  printer.drawPage(stored, caps.paperRect());
  printer.endDoc();
  ASSERT_EQ(printer.placements().size(), 1u);
  EXPECT_EQ(printer.placements()[0].target, caps.paperRect());
  const EmfReader printed(printer.pages()[0]);
  // Page pixel (200, 200) lands 100 pixels further up and left: the paper's corner.
  EXPECT_EQ(printed.header().bounds.left, 100);
  bool shifted = false;
  for (EmfRecordView r : printed)
    if (r.type() == EMR_SETVIEWPORTORGEX)
      shifted = r.pointL(8) == Point{-100, -100};
  EXPECT_TRUE(shifted);
  // drawPage outside a job is refused.
  EXPECT_THROW(printer.drawPage(stored, caps.paperRect()), PrinterError);
}

TEST(QtPrinter, PrintsRecordedPagesWithSearchableText) {
  const test::TempFolder dir("foliant-print");
  const auto file = dir.path() / "pages.pdf";
  auto printer = QtPrinter::toPdfFile(file, 300);
  const PrinterCaps caps = printer->caps();
  const auto first = recordedPage(caps, "Stored page one");
  const auto second = recordedPage(caps, "Stored page two");
  printer->beginDoc();
  printer->drawPage(EmfReader(first), caps.paperRect());
  printer->newPage();
  printer->drawPage(EmfReader(second), caps.paperRect());
  printer->endDoc();
  const std::string text = runCommand("pdftotext '" + file.string() + "' - 2>&1");
  EXPECT_NE(text.find("Stored page one"), std::string::npos) << text;
  EXPECT_NE(text.find("Stored page two"), std::string::npos) << text;
}

TEST(QtPrinter, PrintsToAPdfFileThatOutsideReadersAccept) {
  const test::TempFolder dir("foliant-print");
  const auto file = dir.path() / "print.pdf";
  // 600 dpi with a 5 mm margin; 5 mm at 600 dpi is 118.1 pixels, hence the check within 2 below.
  auto printer = QtPrinter::toPdfFile(file, 600, 5.0);
  const PrinterCaps c = printer->caps();
  EXPECT_EQ(c.dpiX, 600);
  EXPECT_NEAR(c.paperWidthMm(), 210.0, 0.5);
  EXPECT_NEAR(c.offsetXPx, 118, 2); // 5 mm
  printer->setJobName("Test job");
  printer->beginDoc();
  Canvas& page1 = printer->canvas();
  page1.setMapMode(MM_LOMETRIC);
  page1.setFont(arial(-42));
  page1.setBkMode(TRANSPARENT);
  page1.textOut({100, -100}, "First page text");
  // In MM_LOMETRIC units are 0.1 mm and y grows upward, so negative y lies below the origin.
  Rect r{100, -300, 1500, -600};
  page1.drawText(r, "Wrapped words in a box of text", DT_WORDBREAK | DT_NOPREFIX);
  printer->newPage();
  printer->canvas().setFont(arial(-100));
  printer->canvas().textOut({200, 200}, "Page 2 of 2");
  printer->endDoc();
  ASSERT_TRUE(std::filesystem::exists(file));
  // Only the finished PDF is in the folder, so nothing temporary is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);

  const std::string check = runCommand("qpdf --check '" + file.string() + "' 2>&1");
  EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
  const std::string text = runCommand("pdftotext -layout '" + file.string() + "' - 2>&1");
  EXPECT_NE(text.find("First page text"), std::string::npos) << text;
  EXPECT_NE(text.find("Wrapped words"), std::string::npos) << text;
  EXPECT_NE(text.find("Page 2 of 2"), std::string::npos) << text;
  // Two pages give two form feeds.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 2); // pdftotext ends each page with a form feed
}

// Nothing of a running job shows in the folder, so a process killed during it leaves nothing.
TEST(QtPrinter, AbortLeavesNoFileBehind) {
  const test::TempFolder dir("foliant-print");
  const auto file = dir.path() / "aborted.pdf";
  auto printer = QtPrinter::toPdfFile(file);
  printer->beginDoc();
  printer->canvas().textOut({0, 0}, "never saved");
  printer->newPage();
  // A page already finished by newPage is not written into the folder either.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  printer->abort();
  EXPECT_FALSE(printer->printing());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  // After abort there is no job left for newPage.
  EXPECT_THROW(printer->newPage(), PrinterError);
}

// Printing to a file is a save like any other: a target that may not be replaced is refused
// when the job starts, and the node stays as it was.
TEST(QtPrinter, PrintingToAFileRefusesWhatASaveMayNotReplace) {
  const test::TempFolder dir("foliant-print");
  const auto pipe = dir.path() / "pipe.pdf";
  const auto locked = dir.path() / "locked.pdf";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  writeFileAtomically(locked, "a kept document");
  ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
  // Each target's FileWriteError message must name its reason.
  for (const auto& [file, reason] : {std::pair{pipe, "named pipe"}, std::pair{locked, "read-only"}}) {
    SCOPED_TRACE(file.string());
    auto printer = QtPrinter::toPdfFile(file);
    try {
      printer->beginDoc();
      ADD_FAILURE() << "the job started";
    } catch (const FileWriteError& e) {
      EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
    }
    EXPECT_FALSE(printer->printing());
    // A refused job keeps the output file it was given.
    EXPECT_EQ(printer->outputFile(), file);
  }
  struct stat info {};
  ASSERT_EQ(::lstat(pipe.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(test::readFile(locked), "a kept document");
  // The pipe and the read-only file remain, with no temporary file beside them.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 2);
}

} // namespace
} // namespace foliant
