// The program's windows on a small screen at a large scale factor: 1366 x 768 at scale 2
// (the X server's screen and QT_SCALE_FACTOR come from the test's environment), where the
// screen offers 683 x 384 pixels of the program's size. Every window and dialog opens within
// the screen's available area, and each label and button in it gets at least the size its
// text needs: where the room is short the window scrolls, it never cuts a label. A picture
// of the screen with each window goes to the build's artefacts folder, named after the
// screen and the scale (the program may be run with other FOLIANT_XVFB_SCREEN and
// QT_SCALE_FACTOR values to see them there).
#include "app/MainWindowParts.h"
#include "app/TForm1.h"
#include "app/TFormListing.h"
#include "app/core/TaskbarProgress.h"
#include "app/gridpreview/TGridPreviewDialog.h"
#include "app/listing/TListingController.h"
#include "app/listing/TShellTree.h"
#include "app/printing/TPrinterSetupDialog.h"
#include "app/reportpreview/TReportPreviewForm.h"
#include "tests/app/RecordingMessages.h"
#include "tests/app/listing/FakeListingWindow.h"
#include "tests/support/EventGuard.h"
#include "tests/support/TestFolders.h"
#include "tests/support/WindowWatch.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

using namespace foliant;
namespace fs = std::filesystem;

namespace {

std::string describe(const QWidget& widget) {
  const auto* label = qobject_cast<const QLabel*>(&widget);
  const auto* button = qobject_cast<const QAbstractButton*>(&widget);
  const QString text = label ? label->text() : button ? button->text() : QString();
  return widget.metaObject()->className() + std::string(" ") + widget.objectName().toStdString() + " \"" +
         text.toStdString() + "\"";
}

// The window lies within the screen's available area, frame and all.
void expectWithinScreen(const QWidget& window, const std::string& name) {
  const QRect room = window.screen()->availableGeometry();
  EXPECT_LE(window.frameGeometry().width(), room.width()) << name << " " << window.frameGeometry().width();
  EXPECT_LE(window.frameGeometry().height(), room.height()) << name << " " << window.frameGeometry().height();
  EXPECT_TRUE(room.contains(window.geometry())) << name << " at " << window.geometry().x() << ","
                                                << window.geometry().y() << " "
                                                << window.geometry().width() << "x" << window.geometry().height();
}

// The point of the window lies within the widget and each of its parents (a scroll area's
// viewport shows only part of its contents).
bool inView(const QWidget& widget, const QWidget& window, QPoint point) {
  for (const QWidget* w = &widget; w != nullptr && w != &window; w = w->parentWidget())
    if (!QRect(w->mapTo(&window, QPoint(0, 0)), w->size()).contains(point))
      return false;
  return true;
}

// Every shown label and button with a text is at least as large as its text needs (a
// push button's text and margins: a small one such as "+" need not be of the usual width).
void expectLabelsWhole(const QWidget& window, const std::string& name) {
  const auto check = [&](const QWidget& widget) {
    if (!widget.isVisibleTo(&window))
      return;
    QSize needed = widget.minimumSizeHint();
    if (const auto* push = qobject_cast<const QPushButton*>(&widget)) {
      const int margin = push->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, push);
      needed.setWidth(std::min(needed.width(),
                               push->fontMetrics().horizontalAdvance(QString(push->text()).remove('&')) + 2 * margin));
    }
    EXPECT_GE(widget.width(), needed.width()) << name << ": " << describe(widget) << " is " << widget.width()
                                              << " wide, needs " << needed.width();
    EXPECT_GE(widget.height(), needed.height()) << name << ": " << describe(widget) << " is " << widget.height()
                                                << " high, needs " << needed.height();
    // Where it is in view (not scrolled away), nothing of the window lies over it (a read-only
    // indicator, which the mouse passes through, cannot be found by a point).
    const QPoint centre = widget.mapTo(&window, widget.rect().center());
    if (inView(widget, window, centre) && !widget.testAttribute(Qt::WA_TransparentForMouseEvents)) {
      const QWidget* top = window.childAt(centre);
      EXPECT_TRUE(top == &widget || widget.isAncestorOf(top))
          << name << ": " << describe(widget) << " is covered by " << (top ? describe(*top) : std::string("nothing"));
    }
  };
  for (const QLabel* label : window.findChildren<QLabel*>())
    if (!label->text().isEmpty() && label->pixmap().isNull())
      check(*label);
  for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
    if (!button->text().isEmpty())
      check(*button);
}

void saveScreenPicture(QWidget& window, const std::string& name) {
  QScreen& screen = *window.screen();
  const fs::path folder = fs::path(FOLIANT_BINARY_DIR) / "tests" / "app" / "screens" / "artefacts";
  fs::create_directories(folder);
  // Widgets the last layout pass moved are painted now, not when the loop gets to them, so
  // that the picture shows them rather than what their old place held.
  window.repaint();
  const QPixmap picture = screen.grabWindow(0);
  // The picture's own size is the screen's in device pixels (the scaled size rounds).
  std::string file = std::to_string(picture.width()) + "x" + std::to_string(picture.height()) + "-scale-" +
                     QString::number(screen.devicePixelRatio()).toStdString() + "-" + name + ".png";
  for (char& c : file)
    if (c == ' ')
      c = '-';
  EXPECT_TRUE(picture.save(QString::fromStdString((folder / file).string()))) << file;
}

void expectFits(QWidget& window, const std::string& name) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, test::kEventGuardMs)) << name;
  // The window manager frames the window once it is mapped.
  (void)test::waitUntil([&] { return window.frameGeometry() != window.geometry(); });
  // Texts set meanwhile (a page count) are laid out first.
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  saveScreenPicture(window, name);
  expectWithinScreen(window, name);
  expectLabelsWhole(window, name);
}

class ScreenFitUnderX : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tests/tools/with-xvfb.sh --wm";
    test::useHomeBelow(m_env, m_temp.path());
  }

  test::TempFolder m_temp;
  test::ScopedEnvironment m_env;
};

} // namespace

TEST_F(ScreenFitUnderX, EveryWindowFitsTheScreenAndGivesItsLabelsTheirSize) {
  const fs::path folder = m_temp / "list me";
  test::writeFile(folder / "a file with a rather long name.txt", "x");
  fs::create_directories(folder / "sub");

  TForm1::StartupOptions options;
  options.settingsFile = m_temp / "FoliantPro.xml";
  options.messages = std::make_shared<test::RecordingMessages>();
  TForm1 form(std::move(options));
  const TMainWindowParts parts = installMainWindowParts(form);
  form.show();
  ASSERT_TRUE(test::waitUntil([&] { return form.state().IsIdle; }));
  ASSERT_TRUE(parts.listing.tree()->selectFolder(folder.string()));
  ASSERT_TRUE(test::waitUntil([&] { return form.state().IsIdle && !parts.listing.controller().searching(); }));
  expectFits(form, "main window");

  const struct {
    const char* name;
    std::function<void()> open;
  } dialogs[] = {
      {"Print Preview", [&] { form.controls().actPrintPreview->trigger(); }},
      {"PDF list preview",
       [&] {
         form.controls().cbExportType->setCurrentIndex(5);
         form.controls().btnPreview->click();
       }},
      {"summary report preview", [&] { form.controls().puReport->actions().at(0)->trigger(); }},
      {"Print Setup", [&] { form.controls().actPrintSetup->trigger(); }},
      {"Options", [&] { form.controls().btnSettings->click(); }},
      {"About", [&] { form.controls().btnAbout->click(); }},
  };
  for (const auto& d : dialogs) {
    const test::WhenShown check(
        [&](QWidget& window) {
          expectFits(window, d.name);
          window.close();
        },
        [](const QWidget& window) { return window.isModal(); });
    d.open();
    EXPECT_FALSE(check.shownClass().isEmpty()) << d.name << " was not shown";
  }
  form.close();
}
