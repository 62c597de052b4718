// The save at the end of a command-line run holds what the window's own save holds: it
// waits for the property columns (a PNG's and a JPEG's dimensions, a link's target, a
// file's comment) instead of writing them empty.
#include "app/TForm1.h"
#include "app/core/TaskbarProgress.h"
#include "app/columns/TPropertyColumnFeed.h"
#include "app/TFormColumns.h"
#include "platform/props/samples/SampleFiles.h"
#include "prefs/StoredFormState.h"
#include "tests/app/outputs/OutputWindowFixture.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QPushButton>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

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

  // Every column of every check list ticked, the delimited type stored for command-line runs.
  static std::string everyColumnTicked() {
    std::string settings = "<ContextSaveType>Delimiter-Separated (CSV, TXT)</ContextSaveType>";
    for (const std::string_view list : kStoredCheckLists) {
      settings += "<" + std::string(list) + "><Count>999</Count>";
      for (int i = 0; i < 999; ++i)
        settings += "<Item" + std::to_string(i) + ">1</Item" + std::to_string(i) + ">";
      settings += "</" + std::string(list) + ">";
    }
    return settings;
  }
};

} // namespace

TEST_F(CommandLineSaveTest, TheRunSavesTheValuesTheWindowsSaveHolds) {
  const std::string settings = everyColumnTicked();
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
