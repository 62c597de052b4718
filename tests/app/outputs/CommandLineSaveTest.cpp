// The save at the end of a command-line run holds what the window's own save holds: it
// waits for the property columns (a PNG's and a JPEG's dimensions, a link's target, a
// file's comment) instead of writing them empty.
#include "app/TForm1.h"
#include "app/core/TaskbarProgress.h"
#include "app/columns/TPropertyColumnFeed.h"
#include "app/TFormColumns.h"
#include "app/listing/TDateTimeTexts.h"
#include "tests/support/TestProcess.h"
#include "platform/gfx/EmfReader.h"
#include "platform/props/samples/SampleFiles.h"
#include "prefs/StoredFormState.h"
#include "tests/app/outputs/EveryColumnSettings.h"
#include "tests/app/outputs/OutputWindowFixture.h"
#include "tests/platform/fs/FailingLookUpReader.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLocale>
#include <QImage>
#include <QPushButton>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <sstream>

using namespace foliant;
namespace fs = std::filesystem;

namespace {

class CommandLineSaveTest : public test::OutputWindowTest {
protected:
  void SetUp() override {
    OutputWindowTest::SetUp();
    m_withColumns = true;
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString((m_folder / "picture.png").string())));
    samples::writeJpeg((m_folder / "photo.jpg").string(), 40, 30, {{"Exif.Image.Model", "EOS 5"}});
    fs::create_symlink(m_folder / "picture.png", m_folder / "link.png");
    test::writeFile(m_folder / "noted.txt", "x");
    const std::string comment = "a note";
    ASSERT_EQ(setxattr((m_folder / "noted.txt").c_str(), "user.xdg.comment", comment.data(), comment.size(), 0), 0);
    test::writeFile(m_folder / "empty.txt", "");
    // An access time after every change: reading the files for their properties does not
    // move it (relatime), so both saves show the same "Date accessed".
    for (const char* name : {"picture.png", "photo.jpg", "link.png", "noted.txt", "empty.txt"}) {
      const timespec times[2] = {{time(nullptr) + 3 * 86400, 0}, {1'600'000'000, 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, (m_folder / name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
  }
};

} // namespace

TEST_F(CommandLineSaveTest, TheRunSavesTheValuesTheWindowsSaveHolds) {
  const std::string settings = test::everyColumnTicked();
  m_saveAs = m_temp / "run.csv";
  {
    auto form = makeForm({"/y", m_folder.string()}, settings);
    form->show();
    ASSERT_TRUE(test::waitUntil([&] { return !form->isVisible(); }));
    EXPECT_TRUE(m_messages->errors.isEmpty()) << m_messages->errors.join("\n").toStdString();
  }

  m_saveAs = m_temp / "window.csv";
  auto form = makeForm({}, settings);
  showListing(*form);
  TPropertyColumnFeed* feed = m_listing->columnValuesFeed();
  ASSERT_NE(feed, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return !feed->busy(); }));
  form->controls().cbExportType->setCurrentIndex(0);
  form->controls().btnSave->click();
  form->close();

  const std::string run = test::readFile(m_temp / "run.csv");
  EXPECT_EQ(run, test::readFile(m_temp / "window.csv"));
  // The property values are there, not only equally empty.
  for (const std::string& value : std::vector<std::string>{"3 x 2", "40 x 30", (m_folder / "picture.png").string(), "a note", "EOS 5", "0 bytes"})
    EXPECT_NE(run.find(value), std::string::npos) << value << " in\n" << run;
}

// Files whose properties a library would spend many seconds on: downloads preallocated with
// zeros after three frames, and a PDF nested a million deep past its first and last 4 MiB.
// Each costs at most its own deadline (a few seconds), read side by side; the run before
// took 17 s for the 8 GiB file alone. The bound leaves room for a busy machine.
TEST_F(CommandLineSaveTest, CostlyFilesHoldTheRunUpOnlyForTheirDeadline) {
  constexpr std::uint64_t kGiB = 1ull << 30;
  for (const auto& [name, size] : {std::pair{"one.mp3", kGiB}, std::pair{"two.mp3", 2 * kGiB}, std::pair{"eight.mp3", 8 * kGiB}})
    samples::writeMp3ThenZeros((m_folder / name).string(), name, size);
  samples::writePdfWithNestedTitle((m_folder / "deep.pdf").string(), 1'000'000, false, 4'500'000);
  m_saveAs = m_temp / "run.csv";
  const auto start = std::chrono::steady_clock::now();
  auto form = makeForm({"/y", m_folder.string()}, test::everyColumnTicked());
  form->show();
  ASSERT_TRUE(test::waitUntil([&] { return !form->isVisible(); }));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(12));
  const std::string run = test::readFile(*m_saveAs);
  for (const char* name : {"one.mp3", "two.mp3", "eight.mp3", "deep.pdf"}) EXPECT_NE(run.find(name), std::string::npos) << name;
}

// Values read back from the saved files by their own readers: a date past 2262, names that
// are no UTF-8, the folder's name for every entry.
TEST_F(CommandLineSaveTest, OddValuesReadBackTrueFromEveryFile) {
  test::writeFile(m_folder / "future.txt", "f");
  constexpr std::int64_t kYear2300 = 10'413'889'445;  // 2300-01-02 03:04:05 UTC
  const timespec future[2] = {{kYear2300, 0}, {kYear2300, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (m_folder / "future.txt").c_str(), future, 0), 0);
  for (const char* name : {"\x80.txt", "\x81.txt"})
    test::writeFile(m_folder / name, "b");
  // Full Path and Folder Name ticked beside the standard columns.
  auto form = makeForm({}, "<clbGeneral><Count>10</Count><Item0>1</Item0><Item1>1</Item1></clbGeneral>");
  showListing(*form);
  TPropertyColumnFeed* feed = m_listing->columnValuesFeed();
  ASSERT_NE(feed, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return !feed->busy(); }));
  const std::string futureText = TDateTimeTexts::fullText(TFileTime{kYear2300, 0}, QLocale::system()).toStdString();
  ASSERT_NE(futureText.find("2300"), std::string::npos) << futureText;

  // Rows as the readers give them, cells joined by "|".
  const char* reader = R"(
import csv, sys, xlrd
path = sys.argv[1]
if path.endswith('.csv'):
    with open(path, encoding='utf-8-sig', newline='') as f:
        rows = list(csv.reader(f))
else:
    book = xlrd.open_workbook(path)
    sheet = book.sheet_by_index(0)
    rows = [[str(sheet.cell_value(r, c)) for c in range(sheet.ncols)] for r in range(sheet.nrows)]
for row in rows:
    sys.stdout.buffer.write(('|'.join(row) + '\n').encode('utf-8'))
)";
  test::writeFile(m_temp / "read.py", reader);
  for (const int exportType : {0, 1}) {
    m_saveAs = m_temp / (exportType == 0 ? "odd.csv" : "odd.xls");
    form->controls().cbExportType->setCurrentIndex(exportType);
    form->controls().btnSave->click();
    const test::CommandResult read = test::runCommandCapturing(std::string(FOLIANT_SYSTEM_PYTHON) + " " +
                                                               test::shellQuoted(m_temp / "read.py") + " " +
                                                               test::shellQuoted(*m_saveAs));
    ASSERT_EQ(read.exitCode, 0) << read.err;
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(read.out);
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string>& cells = rows.emplace_back();
      std::istringstream fields(line);
      for (std::string cell; std::getline(fields, cell, '|');) cells.push_back(cell);
    }
    ASSERT_GT(rows.size(), 3u) << read.out;
    const auto column = [&](const char* caption) {
      return static_cast<std::size_t>(std::find(rows[0].begin(), rows[0].end(), caption) - rows[0].begin());
    };
    const std::size_t name = column("Name"), date = column("Date modified"), path = column("Full Path"),
                      folder = column("Folder Name");
    ASSERT_LT(std::max({name, date, path, folder}), rows[0].size()) << read.out;
    std::set<std::string> paths;
    bool futureSeen = false;
    for (std::size_t r = 1; r < rows.size(); ++r) {
      const std::vector<std::string>& row = rows[r];
      ASSERT_GT(row.size(), std::max({name, date, path, folder})) << read.out;
      EXPECT_EQ(row[folder], "list me") << row[name];
      EXPECT_TRUE(paths.insert(row[path]).second) << "two rows claim " << row[path];
      if (row[name].find("future") != std::string::npos) {
        futureSeen = true;
        EXPECT_EQ(row[date], futureText);
      }
    }
    EXPECT_TRUE(futureSeen) << read.out;
    for (const char* shown : {"/list me/\\x80.txt", "/list me/\\x81.txt"})
      EXPECT_EQ(paths.count((m_temp / "").string() + std::string(shown).substr(1)), 1u) << shown << "\n" << read.out;
  }
  // The PDF list as its reader extracts it.
  m_saveAs = m_temp / "odd.pdf";
  form->controls().cbExportType->setCurrentIndex(5);
  form->controls().btnSave->click();
  const std::string pdfText = test::runCommand("pdftotext -layout " + test::shellQuoted(*m_saveAs) + " -");
  for (const std::string& value : {futureText, std::string("\\x80.txt"), std::string("\\x81.txt")})
    EXPECT_NE(pdfText.find(value), std::string::npos) << value << " in\n" << pdfText;
  EXPECT_TRUE(m_messages->errors.isEmpty()) << m_messages->errors.join("\n").toStdString();
  form->close();
}

// A PDF list of every column turns its own pages; the printer chosen in Print Setup keeps the
// user's portrait, and the grid printed next turns its own pages only, as the list is wide.
// Once the PDF list turned the printer itself, and every later print of the grid came out
// landscape.
TEST_F(CommandLineSaveTest, AWidePdfListLeavesThePrintSetupOrientationToTheGridPrint) {
  FOLIANT_REQUIRE_TOOLS("poppler-utils");
  auto form = makeForm({}, test::everyColumnTicked());
  useFakePrinter();
  showListing(*form);
  TPropertyColumnFeed* feed = m_listing->columnValuesFeed();
  ASSERT_NE(feed, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return !feed->busy(); }));

  m_saveAs = m_temp / "wide.pdf";
  form->controls().cbExportType->setCurrentIndex(5);
  form->controls().btnSave->click();
  FakePrinter* printer = m_fakePrinter;
  ASSERT_NE(printer, nullptr) << "the PDF list is laid out on the printer's paper";
  const std::string info = test::runCommand("pdfinfo " + test::shellQuoted(*m_saveAs) + " 2>&1");
  EXPECT_NE(info.find("842 x 595 pts (A4)"), std::string::npos) << "the list turned its pages\n" << info;
  EXPECT_EQ(printer->orientation(), PrinterOrientation::Portrait);

  form->controls().actPrint->trigger();
  EXPECT_TRUE(m_messages->errors.isEmpty()) << m_messages->errors.join("\n").toStdString();
  ASSERT_EQ(printer->finishedJobs(), 1);
  ASSERT_FALSE(printer->pages().empty());
  // The grid print, too, turns only its own pages for the wide list.
  const Size page = EmfReader(printer->pages().front()).header().devicePixels;
  EXPECT_GT(page.cx, page.cy) << "the wide list's own pages turned";
  EXPECT_EQ(printer->orientation(), PrinterOrientation::Portrait) << "Print Setup keeps the user's orientation";
  form->close();
}

namespace {

using LookUpErrorTest = test::OutputWindowTest;

// Every row of a CSV as "name|size|date modified", read by Python's csv module (a file's
// name comes after the save's ".." marks).
std::string csvRows(const fs::path& csv) {
  const std::string script =
      "import csv, sys\n"
      "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8-sig')))\n"
      "head = rows[0]\n"
      "name, size, modified = head.index('Name'), head.index('Size'), head.index('Date modified')\n"
      "for row in sorted(rows[1:], key=lambda r: r[name].lstrip('.')):\n"
      "    print(row[name].lstrip('.') + '|' + row[size] + '|' + row[modified])\n";
  return test::runCommand(std::string(FOLIANT_SYSTEM_PYTHON) + " -c " + test::shellQuoted(script) + " " +
                          test::shellQuoted(csv));
}

// An entry whose lookup fails is listed by name with its details empty, in the window and in
// the save of a command-line run, and its folder is reported as partly unreadable; one that
// is gone meanwhile is not listed and nothing is reported.
TEST_F(LookUpErrorTest, EntriesThatCannotBeLookedUpAreListedAndTheirFolderReported) {
  test::writeFile(m_folder / "seen.txt", "1234");
  test::writeFile(m_folder / "unseen.txt", "12345");
  test::writeFile(m_folder / "sub" / "inner.txt", "123");
  const std::string settings = "<ContextSaveType>Delimiter-Separated (CSV, TXT)</ContextSaveType>";
  struct Case {
    int error;
    std::vector<std::string> rows;  // name|size|date modified ("date" when there is one)
    std::string status;
  };
  const std::string partly = "Ready... 1 folder(s) partly unreadable, first: " +
                             m_folder.string();
  const Case cases[] = {
      {EACCES, {"inner.txt|3 bytes|date", "seen.txt|4 bytes|date", "sub||", "unseen.txt||"}, partly},
      {EIO, {"inner.txt|3 bytes|date", "seen.txt|4 bytes|date", "sub||", "unseen.txt||"}, partly},
      {ELOOP, {"inner.txt|3 bytes|date", "seen.txt|4 bytes|date", "sub||", "unseen.txt||"}, partly},
      {ENOENT, {"seen.txt|4 bytes|date"}, "Ready..."},
  };
  for (const Case& c : cases) {
    const std::string label = std::strerror(c.error);
    m_searchConfig.reader = std::make_shared<test::FailingLookUpReader>(std::set<std::string>{"unseen.txt", "sub"}, c.error);
    m_saveAs = m_temp / "run.csv";
    auto form = makeForm({"/y", m_folder.string()}, settings);
    form->show();
    ASSERT_TRUE(test::waitUntil([&] { return !form->isVisible(); })) << label;
    EXPECT_EQ(m_statusWhileAsking.toStdString(), c.status) << label;
    std::vector<std::string> rows;
    std::istringstream lines(csvRows(*m_saveAs));
    for (std::string line; std::getline(lines, line);) {
      // A date is there or not; its text is another test's.
      const std::size_t lastBar = line.rfind('|');
      if (lastBar + 1 < line.size()) line = line.substr(0, lastBar + 1) + "date";
      rows.push_back(line);
    }
    EXPECT_EQ(rows, c.rows) << label << "\n" << test::readFile(*m_saveAs);
    EXPECT_TRUE(m_messages->errors.isEmpty()) << m_messages->errors.join("\n").toStdString();
    fs::remove(*m_saveAs);
  }
}

} // namespace
