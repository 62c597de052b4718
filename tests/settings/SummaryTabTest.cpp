/*
 * Drives the real main window through the summary tab. A fixture gives each test a home below a
 * temporary folder, a settings file there and a folder to list, and it builds a TForm1 with
 * recorded messages and the listing installed. The first test selects that folder, checks an audio
 * column and sets a white font, shows the summary, then checks its text, its styles, the folder
 * link and the zoom slider. The second test checks which buttons installing the settings enables.
 * Tests wait on waitForIdle so the folder's listing has settled before they act.
 */
#include "settings/TSettingsSummaryTab.h"

#include "app/TCheckListBoxEx.h"
#include "app/TForm1.h"
#include "app/TFormListing.h"
#include "app/TFormSettings.h"
#include "app/core/TaskbarProgress.h"
#include "app/listing/TListingController.h"
#include "app/listing/TShellTree.h"
#include "prefs/TCustomPrefs.h"
#include "settings/SummaryRenderer.h"
#include "tests/app/RecordingMessages.h"
#include "tests/support/EventGuard.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

using namespace foliant;
namespace fs = std::filesystem;

namespace {

class SummaryTabTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Home is put below the temporary folder through the scoped environment m_env; "list me/sub"
    // gives the folder to list one subfolder.
    test::useHomeBelow(m_env, m_temp.path());
    fs::create_directories(m_temp / "list me/sub");
  }

  std::unique_ptr<TForm1> makeForm() {
    TForm1::StartupOptions options;
    options.settingsFile = m_temp / "FoliantPro.xml";
    options.messages = std::make_shared<test::RecordingMessages>();
    auto form = std::make_unique<TForm1>(std::move(options));
    // The listing that install attached is kept, because waitForIdle reads its controller, so
    // makeForm must run before any wait.
    m_listing = &TFormListing::install(*form);
    return form;
  }

  bool waitForIdle(TForm1& form) const {
    // Idle alone is not enough, because the listing controller may still be searching the selected
    // folder. The wait gives up after kEventGuardMs and returns false, which tests turn into an
    // assertion failure.
    return QTest::qWaitFor([&] { return form.state().IsIdle && !m_listing->controller().searching(); },
                           test::kEventGuardMs);
  }

  test::TempFolder m_temp;
  // Declared after m_temp, so m_env is destroyed before the temporary folder.
  test::ScopedEnvironment m_env;
  TFormListing* m_listing = nullptr;
};

// The block of the view that holds `text`.
QTextBlock blockOf(const QTextBrowser& view, const QString& text) {
  for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
    if (block.text() == text)
      return block;
  // Returns an invalid block when no block's text matches exactly; callers assert isValid before
  // reading it.
  return {};
}

TEST_F(SummaryTabTest, ViewSettingsWritesTheSummaryWithStylesLinksAndZoom) {
  auto form = makeForm();
  std::vector<std::string> opened;
  // The callback records each URL the settings would open, so the link click can be checked
  // without starting another program.
  TFormSettings::install(*form, *m_listing, [&](const std::string& url) { opened.push_back(url); });
  form->show();
  ASSERT_TRUE(waitForIdle(*form));
  const std::string folder = (m_temp / "list me").string();
  ASSERT_TRUE(m_listing->tree()->selectFolder(folder));
  ASSERT_TRUE(waitForIdle(*form));
  const TForm1Controls& ui = form->controls();
  // Checking audio item 0 makes "Artist" appear under the extended columns; the white font gives a
  // line whose colour must be made readable.
  ui.clbAudio->setItemState(0, CheckState::Checked);
  form->prefs()->FontColor = clWhite;

  ui.btnShowSelections->click();
  const QTextBrowser& view = *ui.reOutput;
  const QStringList lines = view.toPlainText().split('\n');
  ASSERT_GE(lines.size(), 20);
  EXPECT_EQ(lines[0], "FoliantPro 2.1");
  EXPECT_EQ(lines[1], "Selected Directory: list me: file://" + QString::fromStdString(folder));
  EXPECT_EQ(lines[2], "Showing: Files and Folders with non-recursive search of folders");
  EXPECT_TRUE(lines.contains("Outputed Selected: Delimiter-Separated (CSV, TXT)"));
  EXPECT_TRUE(lines.contains("  Deliminator Value: , Comma"));
  // The summary ends with the extended columns, and only Artist was checked, so the last three
  // lines are the heading, the group and that item.
  EXPECT_EQ(lines.mid(lines.size() - 3), (QStringList {" Extended Column Options: ", "  Music/Audio: ", "    Artist"}));

  const QTextBlock title = blockOf(view, "FoliantPro 2.1");
  ASSERT_TRUE(title.isValid());
  const QTextCharFormat titleFormat = title.begin().fragment().charFormat();
  EXPECT_TRUE(titleFormat.fontUnderline());
  EXPECT_EQ(titleFormat.fontWeight(), QFont::Bold);
  EXPECT_EQ(titleFormat.foreground().color(), QColor(0, 0, 0x80));
  const QTextBlock fontColor = blockOf(view, " Font Color:  White");
  ASSERT_TRUE(fontColor.isValid());
  // The preference is white, but on the white view it is painted black.
  EXPECT_EQ(fontColor.begin().fragment().charFormat().foreground().color(), QColor(Qt::black));

  // The folder part of the directory line is a link; a click opens it.
  const QTextBlock directory = view.document()->findBlockByNumber(1);
  QString href;
  // The line's text runs as fragments, and only the anchored fragment carries the href; if there
  // were several anchors, the last one found would win.
  for (auto it = directory.begin(); !it.atEnd(); ++it)
    if (it.fragment().charFormat().isAnchor())
      href = it.fragment().charFormat().anchorHref();
  EXPECT_EQ(href, QUrl::fromLocalFile(QString::fromStdString(folder)).toString(QUrl::FullyEncoded));
  // Emitting anchorClicked, as a click does, routes the href to the callback given to install.
  emit form->controls().reOutput->anchorClicked(QUrl(href));
  EXPECT_EQ(opened, std::vector<std::string> {href.toStdString()});

  // The slider sets a percentage of the base size, not of the previous size: 200 gives base * 2,
  // and 50 afterwards gives base / 2.
  const double base = view.document()->defaultFont().pointSizeF();
  ui.TrackBar1->setValue(200);
  EXPECT_DOUBLE_EQ(view.document()->defaultFont().pointSizeF(), base * 2);
  ui.TrackBar1->setValue(50);
  EXPECT_DOUBLE_EQ(view.document()->defaultFont().pointSizeF(), base / 2);
  form->close();
}

TEST_F(SummaryTabTest, InstallingTheSettingsEnablesOptionsAndAbout) {
  auto form = makeForm();
  // The Settings button stays disabled until TFormSettings::install runs; installing enables it
  // and both About buttons.
  EXPECT_FALSE(form->controls().btnSettings->isEnabled());
  TFormSettings::install(*form, *m_listing);
  EXPECT_TRUE(form->controls().btnSettings->isEnabled());
  EXPECT_TRUE(form->controls().btnAbout->isEnabled());
  EXPECT_TRUE(form->controls().btnAboutSummary->isEnabled());
}

} // namespace
