// Outputs started while a list sorted by a property column still waits for some values: the
// values arrive while the grid fills (the save dialog is open, the progress lets the event
// loop run) and the list sorts again. What is written holds each listed item once, in the
// list's order at the end, with the values that arrived.
#include "app/TForm1.h"
#include "app/core/TaskbarProgress.h"
#include "app/columns/TPropertyColumnFeed.h"
#include "app/listing/TFileListModel.h"
#include "app/listing/TListingController.h"
#include "platform/props/IPropertyProvider.h"
#include "platform/props/ShellPropertyKeys.h"
#include "tests/app/outputs/OutputWindowFixture.h"
#include "tests/support/Gate.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/TestProcess.h"
#include "tests/support/WindowWatch.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>

#include <cstdio>
#include <set>
#include <sstream>

using namespace foliant;
namespace fs = std::filesystem;

namespace {

// The standard providers, but a picture's read waits at the gate.
class HeldPictureReads final : public IPropertyProvider {
public:
  HeldPictureReads(std::shared_ptr<const IPropertyProvider> provider, test::Gate& gate)
      : m_provider(std::move(provider)), m_gate(gate) {}
  [[nodiscard]] std::string_view name() const override { return m_provider->name(); }
  [[nodiscard]] bool provides(const TPropertyKey& key) const override { return m_provider->provides(key); }
  [[nodiscard]] bool accepts(const TPropertyFile& file) const override { return m_provider->accepts(file); }
  void read(const TPropertyFile& file, const std::vector<TPropertyKey>& wanted, TPropertySet& out,
            TReadBudget& budget) const override {
    if (file.name.ends_with(".png"))
      m_gate.wait();
    m_provider->read(file, wanted, out, budget);
  }

private:
  std::shared_ptr<const IPropertyProvider> m_provider;
  test::Gate& m_gate;
};

constexpr int kCsvExportType = 0;
constexpr int kXlsExportType = 1;

// Names early and in the middle of the name order; once their dimensions are read they sort
// last.
const std::vector<std::string> kPictures = {"f00010.png", "f05000.png", "f08000.png"};

// The first cell of each line but the header: a CSV line's or a tab-separated line's.
std::vector<std::string> firstCells(const std::string& text, char separator) {
  std::vector<std::string> cells;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    if (!line.empty() && line.front() == '"')
      cells.push_back(line.substr(1, line.find('"', 1) - 1));
    else
      cells.push_back(line.substr(0, line.find(separator)));
  }
  return cells;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// The first column of the first sheet, below the header.
std::vector<std::string> workbookNames(const fs::path& file) {
  const fs::path script = file.parent_path() / "names.py";
  test::writeFile(script, "import sys,xlrd\n"
                          "s=xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                          "for r in range(1,s.nrows): print(s.cell_value(r,0))\n");
  std::vector<std::string> names;
  std::istringstream lines(test::runCommand(std::string(FOLIANT_SYSTEM_PYTHON) + " " + test::shellQuoted(script) +
                                            " " + test::shellQuoted(file) + " 2>&1"));
  for (std::string line; std::getline(lines, line);)
    names.push_back(line);
  return names;
}

class ListChangingDuringOutputTest : public test::OutputWindowTest {
protected:
  void SetUp() override {
    OutputWindowTest::SetUp();
    // More entries than the list sorts on the window's thread: the last sort runs on its worker.
    for (int i = 0; i < TFileListModel::kBackgroundSortRows + 500; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "f%05d.txt", i);
      test::writeFile(m_folder / name, "");
    }
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (const std::string& name : kPictures)
      ASSERT_TRUE(picture.save(QString::fromStdString((m_folder / name).string())));
  }

  // The list shows the pictures' dimensions and is sorted by them; the pictures' reads are
  // held at `m_gate` (a new one) while the other files' values arrive.
  void sortByHeldDimensions() {
    TFileListModel& list = m_listing->controller().fileList();
    m_feed.reset();
    list.setPropertyColumns({});
    list.setPropertyColumns({{pkey::keys().dimensions, "Dimensions"}});
    m_gate = std::make_unique<test::Gate>();
    TPropertyReader::Providers held;
    for (auto& provider : TPropertyReader::standardProviders())
      held.push_back(std::make_shared<HeldPictureReads>(provider, *m_gate));
    // The held reads wait for the test, not for a file's deadline.
    TPropertyReader::Config untilReleased;
    untilReleased.budgetTime = std::chrono::hours(1);
    m_feed = std::make_unique<TPropertyColumnFeed>(list, std::move(held), untilReleased);
    list.sort(list.propertyColumnOf(pkey::keys().dimensions));
    // The window's loop hands the files to the readers.
    ASSERT_TRUE(test::waitUntil([&] { return m_gate->reached() && !list.sorting(); }));
    ASSERT_TRUE(m_feed->busy());
    // The grid of the output before shows nothing of it.
    m_outputs->grid().SetRowCount(0);
  }

  // Lets the held reads go and waits until the list has taken its final order.
  void releaseHeldReads() {
    m_gate->open();
    EXPECT_TRUE(test::waitUntil([&] { return !m_feed->busy() && !m_listing->controller().fileList().sorting(); }));
  }

  // The names the list shows now, in its order; the pictures last.
  std::vector<std::string> listedNames() const {
    const TFileListModel& list = m_listing->controller().fileList();
    std::vector<std::string> names;
    for (int row = 0; row < list.rowCount(); ++row)
      names.push_back(list.caption(row).toStdString());
    EXPECT_EQ(std::vector<std::string>(names.end() - static_cast<std::ptrdiff_t>(kPictures.size()), names.end()),
              kPictures);
    return names;
  }

  std::unique_ptr<test::Gate> m_gate;
  std::unique_ptr<TPropertyColumnFeed> m_feed;
};

} // namespace

// The save's grid fills while its dialog is open; the held values arrive then, once every
// row is in the grid, and the list sorts again: the rows are filled again in the new order.
TEST_F(ListChangingDuringOutputTest, ASaveWritesEachItemOnceInTheListsFinalOrder) {
  FOLIANT_REQUIRE_TOOLS("python3-xlrd");
  auto form = makeForm();
  showListing(*form);
  form->controls().cbDbl->setChecked(false);
  const TCellGrid& grid = m_outputs->grid();
  for (const int exportType : {kCsvExportType, kXlsExportType}) {
    SCOPED_TRACE(exportType);
    sortByHeldDimensions();
    const fs::path file = m_temp / (exportType == kXlsExportType ? "list.xls" : "list.csv");
    m_outputs->SaveDialog = [&](const TSaveDialogRequest&) -> std::optional<fs::path> {
      EXPECT_TRUE(test::waitUntil([&] { return grid.RowCount() > 1 && !grid.Cells(0, grid.RowCount() - 1).empty(); }));
      releaseHeldReads();
      return file;
    };
    form->controls().cbExportType->setCurrentIndex(exportType);
    form->controls().btnSave->click();
    EXPECT_TRUE(m_messages->errors.isEmpty()) << m_messages->errors.join("\n").toStdString();
    if (exportType == kXlsExportType) {
      EXPECT_EQ(workbookNames(file), listedNames());
    } else {
      const std::string saved = test::readFile(file);
      EXPECT_EQ(firstCells(saved, ','), listedNames());
      EXPECT_EQ(occurrences(saved, "8 x 8"), kPictures.size());
    }
  }
  form->close();
}

// The fills of the clipboard and of the summary report run the event loop for their
// progress: the held values arrive in the first pause, after the first rows, and the list
// sorts again.
TEST_F(ListChangingDuringOutputTest, TheClipboardAndTheSummaryHoldEachItemOnceInTheListsFinalOrder) {
  auto form = makeForm();
  showListing(*form);
  form->controls().cbDbl->setChecked(false);
  QAction* summary = nullptr;
  for (QAction* action : form->controls().puReport->actions())
    if (action->text() == "Text Save")
      summary = action;
  ASSERT_NE(summary, nullptr);
  m_saveAs = m_temp / "summary.txt";
  for (QAction* output : {form->controls().actCopyPlainCB, summary}) {
    SCOPED_TRACE(output->text().toStdString());
    sortByHeldDimensions();
    bool releasedDuringTheFill = false;
    const test::WhenShown progress(
        [&](QWidget&) {
          releasedDuringTheFill = !m_outputs->grid().Cells(0, 1).empty();
          releaseHeldReads();
        },
        test::WhenShown::windowOf<QProgressDialog>());
    output->trigger();
    EXPECT_TRUE(releasedDuringTheFill);
    EXPECT_TRUE(m_messages->errors.isEmpty()) << m_messages->errors.join("\n").toStdString();
    const std::vector<std::string> listed = listedNames();
    if (output == summary) {
      // The report orders the grid by folder: each item is in it once.
      const TCellGrid& grid = m_outputs->grid();
      std::multiset<std::string> reported;
      for (int row = 1; row < grid.RowCount(); ++row)
        reported.emplace(grid.Cells(0, row));
      EXPECT_EQ(reported, std::multiset<std::string>(listed.begin(), listed.end()));
    } else {
      const std::string copied = QGuiApplication::clipboard()->mimeData()->text().toStdString();
      EXPECT_EQ(firstCells(copied, '\t'), listed);
      EXPECT_EQ(occurrences(copied, "\t8 x 8"), kPictures.size());
    }
  }
  form->close();
}
