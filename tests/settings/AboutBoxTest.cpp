/*
 * Tests the About box reached through the main form's About button: how it splits the form's
 * caption, its texts and look, the help topics F1 shows while it is open and after it closes, and
 * how its keys and links behave. The fixture builds a main form whose settings file and home lie
 * below a temporary folder, and whose About action shows the box for a settings host built on that
 * form. pressAbout clicks the button, runs the test's checks on the box once it is shown, then
 * closes it with Esc. The last test builds the box directly, with a recorder in place of the link
 * opener, so no browser or mail program is started.
 */
#include "settings/TFrmAbout.h"

#include "app/HelpWindow.h"
#include "app/TForm1.h"
#include "app/TFormSettings.h"
#include "app/core/TaskbarProgress.h"
#include "prefs/ProductInfo.h"
#include "tests/app/RecordingMessages.h"
#include "tests/support/TestFolders.h"
#include "tests/support/WindowWatch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

using namespace foliant;

namespace {

class AboutBoxTest : public ::testing::Test {
protected:
  // Each test gets a home of its own below its temporary folder, so nothing the form writes lands
  // in the real home.
  void SetUp() override { test::useHomeBelow(m_env, m_temp.path()); }

  std::unique_ptr<TForm1> makeForm() {
    TForm1::StartupOptions options;
    options.settingsFile = m_temp / "FoliantPro.xml";
    options.messages = std::make_shared<test::RecordingMessages>();
    auto form = std::make_unique<TForm1>(std::move(options));
    // Made with new and not deleted here: the host is built on the form and is left to it.
    auto* host = new TFormSettings(*form);
    // Replaces the form's About action. The lambda copies the host pointer, so every press shows
    // the box for the same host.
    form->setAboutBox([host](TForm1&) { TFrmAbout::showFor(*host); });
    form->show();
    return form;
  }

  // Presses "About Program"; `whileShown` sees the box, which is then closed with Esc.
  static void pressAbout(TForm1& form, const std::function<void(TFrmAbout&)>& whileShown) {
    // The watch runs the lambda once a TFrmAbout window is shown. If none is shown, shownClass
    // stays empty, and the check after the click reports it.
    const test::WhenShown about(
        [&](QWidget& window) {
          auto& box = static_cast<TFrmAbout&>(window);
          whileShown(box);
          // Esc is sent only if the checks left the box open; the expectation that follows makes
          // sure that Esc does close it.
          if (box.isVisible())
            QTest::keyClick(&box, Qt::Key_Escape);
          EXPECT_FALSE(box.isVisible());
        },
        test::WhenShown::windowOf<TFrmAbout>());
    form.controls().btnAbout->click();
    EXPECT_FALSE(about.shownClass().isEmpty()) << "no About box came";
  }

  test::TempFolder m_temp;
  test::ScopedEnvironment m_env;
};

TEST_F(AboutBoxTest, ShowsTheCaptionSplitAtTheHyphenAndTheProgramsTexts) {
  auto form = makeForm();
  pressAbout(*form, [&](TFrmAbout& box) {
    const TFrmAboutControls& ui = box.controls();
    EXPECT_EQ(box.windowTitle(), "About...");
    EXPECT_EQ(box.width(), 245);
    EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
    // The caption is split at its hyphen: the part before it goes to the title label and the part
    // after it to the maker label.
    EXPECT_EQ(ui.lblVerTitle->text(), "FoliantPro V2.1");
    EXPECT_EQ(ui.lblComp->text(), "Northvale");
    // The description starts and ends with line breaks. Its blank lines are part of the text that
    // is compared.
    EXPECT_EQ(ui.Label1->text(), "\nPrint or export / save a directory file list.\n\n\nFor help Press F1\n\n"
                                 "For Further information\nplease visit my Home Page.");
    // The description is shown whole: the box's height follows the wrapped text.
    EXPECT_GE(ui.Label1->height(), ui.Label1->heightForWidth(ui.Label1->width()));
    EXPECT_EQ(ui.lblContact->text(), "Contact Info: ");
    EXPECT_TRUE(ui.lblContact->font().bold() && ui.lblContact->font().italic());
    EXPECT_EQ(ui.lblPleaseClick->text(), "Please click on website or email below:");
    EXPECT_TRUE(ui.lnkEmail->text().contains("Email: Contact / Feedback"));
    EXPECT_EQ(ui.lnkEmail->toolTip(), "Email Feedback");
    // While the box is open, the form's help context is the box's own. It has changed again by the
    // time the check after closing runs.
    EXPECT_EQ(form->state().CurrentHelpContext, 10);
  });
  EXPECT_EQ(form->state().CurrentHelpContext, 620);

  // Without a hyphen, the title label shows only the program's name and the maker label gets the
  // whole caption.
  form->setWindowTitle("Caption without a dash");
  pressAbout(*form, [](TFrmAbout& box) {
    EXPECT_EQ(box.controls().lblVerTitle->text(), "FoliantPro");
    EXPECT_EQ(box.controls().lblComp->text(), "Caption without a dash");
  });
  form->close();
}

TEST_F(AboutBoxTest, F1ShowsTheAboutTopicAndTheMainTopicAfterClosing) {
  auto form = makeForm();
  pressAbout(*form, [&](TFrmAbout& box) {
    // The box must be the active window for the F1 key event to be handled by it rather than by
    // the main form.
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box, test::kEventGuardMs));
    QTest::keyClick(&box, Qt::Key_F1);
    ASSERT_NE(form->helpWindow(), nullptr);
    EXPECT_EQ(form->helpWindow()->browser()->source().toString(), "qrc:/help/about.html");
    // Opening the help window can take activation from the box. The box is made active again so
    // that the Esc the watch sends reaches it.
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box, test::kEventGuardMs));
  });
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), test::kEventGuardMs));
  // With the box closed, F1 on the form shows the main topic in the same help window.
  QTest::keyClick(form.get(), Qt::Key_F1);
  EXPECT_EQ(form->helpWindow()->browser()->source().toString(), "qrc:/help/home.html");
  form->close();
}

TEST_F(AboutBoxTest, KeysReachTheBoxFirstAndLinksOpenTheHomePageAndAMail) {
  auto form = makeForm();
  std::vector<std::string> opened;
  TFormSettings host(*form);
  // Built directly, not through the form: links go to the recording lambda instead of being
  // opened.
  TFrmAbout box(host, [&](const std::string& url) { opened.push_back(url); });
  box.show();
  // The description is hidden and a key is then pressed on a child label. The description showing
  // again proves the key was handled by the box itself.
  box.controls().Label1->hide();
  QTest::keyClick(box.controls().lblContact, Qt::Key_A);
  EXPECT_TRUE(box.controls().Label1->isVisible());
  // Emitting linkActivated stands for a click on each link; the box hands each URL to the opener
  // unchanged.
  emit box.controls().lnkHomePage->linkActivated(QString::fromUtf8(kMakerHomePage.data()));
  emit box.controls().lnkEmail->linkActivated(QStringLiteral("mailto:") + kMakerFeedbackAddress);
  EXPECT_EQ(opened, (std::vector<std::string> {std::string(kMakerHomePage), "mailto:feedback@northvale.example"}));
  EXPECT_TRUE(box.controls().lnkEmail->text().contains("mailto:feedback@northvale.example"));
  QTest::keyClick(box.controls().lblContact, Qt::Key_Escape);
  EXPECT_FALSE(box.isVisible());
  // This box was never shown through the form's button, yet the form's help context has the same
  // value the first test sees after closing.
  EXPECT_EQ(form->state().CurrentHelpContext, 620);
  form->close();
}

} // namespace
