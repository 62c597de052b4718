// The program's windows on a small screen at a large scale factor: 1366 x 768 at scale 2
// (the X server's screen and QT_SCALE_FACTOR come from the test's environment), where the
// screen offers 683 x 384 pixels of the program's size. Every window and dialog opens within
// the screen's available area, and each label and button in it gets at least the size its
// text needs: where the room is short the window scrolls, it never cuts a label, and the
// Home tab and the settings wrap their controls into further rows rather than scroll
// sideways. A picture of the screen with each window and each of the main window's tabs
// goes to the build's artefacts folder, named after the screen and the scale (the program
// may be run with other FOLIANT_XVFB_SCREEN and QT_SCALE_FACTOR values to see them there).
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
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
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

// The window lies within the screen's available area, frame and all (`frame`: the window
// manager's extents around it).
void expectWithinScreen(const QWidget& window, const QMargins& frame, const std::string& name) {
  const QRect room = window.screen()->availableGeometry();
  const QRect framed = window.geometry().marginsAdded(frame);
  EXPECT_LE(framed.width(), room.width()) << name << " " << framed.width();
  EXPECT_LE(framed.height(), room.height()) << name << " " << framed.height();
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

// The parent below the window that cuts off part of the widget, if any: every parent holds
// it whole but a scroll area's view, which shows a part of its contents by design (and
// must itself be whole within the parents above it).
const QWidget* cuttingParent(const QWidget& widget, const QWidget& window) {
  const QWidget* whole = &widget;
  for (const QWidget* w = &widget; w != &window && w->parentWidget() != nullptr; w = w->parentWidget()) {
    const QWidget& parent = *w->parentWidget();
    const auto* area = qobject_cast<const QAbstractScrollArea*>(parent.parentWidget());
    if (area != nullptr && area->viewport() == &parent) {
      whole = &parent;
      continue;
    }
    if (!parent.rect().contains(QRect(whole->mapTo(&parent, QPoint(0, 0)), whole->size())))
      return &parent;
  }
  return nullptr;
}

// Every shown label and button with a text is at least as large as its text needs (a
// push button's text and margins: a small one such as "+" need not be of the usual width)
// and lies whole within the controls that hold it.
void expectLabelsWhole(const QWidget& window, const std::string& name) {
  const auto check = [&](const QWidget& widget) {
    if (!widget.isVisibleTo(&window))
      return;
    const QWidget* cut = cuttingParent(widget, window);
    EXPECT_EQ(cut, nullptr) << name << ": " << describe(widget) << " is cut off by "
                            << (cut != nullptr ? describe(*cut) : std::string());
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

// The frame's extents (left, right, top, bottom) that the window manager has set on the
// window: it sets them on every window it manages, decorated or not, once it has framed it.
std::optional<QMargins> frameExtents(const QWidget& window) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr)
    return std::nullopt;
  xcb_connection_t* connection = x11->connection();
  static const char kName[] = "_NET_FRAME_EXTENTS";
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr), &std::free);
  if (!atom)
    return std::nullopt;
  const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
      xcb_get_property_reply(connection,
                             xcb_get_property(connection, 0, static_cast<xcb_window_t>(window.winId()), atom->atom,
                                              XCB_ATOM_CARDINAL, 0, 4),
                             nullptr),
      &std::free);
  if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) != 16)
    return std::nullopt;
  const auto* extents = static_cast<const std::uint32_t*>(xcb_get_property_value(property.get()));
  return QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]), static_cast<int>(extents[1]),
                  static_cast<int>(extents[3]));
}

// A page of controls (the Home tab's, the settings') is no wider than its view: its controls
// need no sideways scrolling.
void expectNoSidewaysScrolling(const QScrollArea& page, const std::string& name) {
  EXPECT_EQ(page.horizontalScrollBar()->maximum(), 0)
      << name << ": the page is " << page.widget()->width() << " wide in a view " << page.viewport()->width()
      << " wide, needs " << page.widget()->minimumSizeHint().width();
}

void expectFits(QWidget& window, const std::string& name) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, test::kEventGuardMs)) << name;
  // The window is framed once the window manager has set the frame's extents on it. They
  // are read from there: Qt may keep the frame it saw before (none) until the window moves.
  std::optional<QMargins> extents;
  ASSERT_TRUE(test::waitUntil([&] { return (extents = frameExtents(window)).has_value(); }))
      << name << ": the window manager never framed the window (no _NET_FRAME_EXTENTS)";
  // In the program's pixels, never smaller than the frame on the screen.
  const qreal ratio = window.devicePixelRatioF();
  const auto shown = [ratio](int screenPixels) { return static_cast<int>(std::ceil(screenPixels / ratio)); };
  const QMargins frame(shown(extents->left()), shown(extents->top()), shown(extents->right()),
                       shown(extents->bottom()));
  // Texts set meanwhile (a page count) are laid out first.
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  saveScreenPicture(window, name);
  expectWithinScreen(window, frame, name);
  expectLabelsWhole(window, name);
  if (const auto* pages = window.findChild<QScrollArea*>("PagesScroll"))
    expectNoSidewaysScrolling(*pages, name);
}

// Each of the window's tabs shown in turn, and the Home tab scrolled to its end, fit.
void expectEveryTabFits(TForm1& form) {
  QTabWidget& tabs = *form.controls().PageControl1;
  auto& home = *form.findChild<QScrollArea*>("HomeScroll");
  expectNoSidewaysScrolling(home, "main window");
  if (home.verticalScrollBar()->maximum() > 0) {
    home.verticalScrollBar()->setValue(home.verticalScrollBar()->maximum());
    saveScreenPicture(form, "main window, Home tab scrolled down");
    expectLabelsWhole(form, "main window, Home tab scrolled down");
    home.verticalScrollBar()->setValue(0);
  }
  for (int tab = 1; tab < tabs.count(); ++tab) {
    if (!tabs.isTabVisible(tab))
      continue;
    tabs.setCurrentIndex(tab);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const std::string name = "main window, " + tabs.tabText(tab).toStdString() + " tab";
    saveScreenPicture(form, name);
    expectLabelsWhole(form, name);
  }
  tabs.setCurrentIndex(0);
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
  expectEveryTabFits(form);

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
