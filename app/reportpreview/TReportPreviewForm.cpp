/*
 * Assembles the preview dialog: a fixed-width, scrollable column of buttons built from the
 * preview's top-level menu items, beside the TReportPreviewView. Each button stores its command
 * tag as a Qt property. A click either pops up the item's submenu or runs the tag through the
 * view. The view's pageChanged signal refreshes the page label and the enabled state of the next
 * and previous buttons, and closeRequested accepts the dialog. The first show switches to page-fit
 * zoom and focuses the view.
 */
#include "app/reportpreview/TReportPreviewForm.h"

#include "app/reportpreview/PreviewMenus.h"
#include "app/reportpreview/TReportPreviewView.h"
#include "report/PreviewGeometry.h"
#include "report/TGDIPages.h"

#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace foliant {
namespace {

// Name of the dynamic property that holds each button's command tag; tagOf and button() read it
// back.
constexpr char kTagProperty[] = "previewTag";

int tagOf(const QPushButton& button) { return button.property(kTagProperty).toInt(); }

// Searches only this level of items; submenus are not looked into.
const TPreviewMenuItem* findItem(const std::vector<TPreviewMenuItem>& items, int tag) {
  for (const TPreviewMenuItem& item : items)
    if (item.Tag == tag)
      return &item;
  return nullptr;
}

} // namespace

TReportPreviewForm::TReportPreviewForm(TGDIPages& report, QWidget* parent)
    : QDialog(parent), m_report(report) {
  setWindowTitle(QString::fromStdString(report.DocumentCaption()));
  setFont(QFont("Tahoma"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The column of buttons scrolls where the window is lower than the column (a small
  // screen or a large scale factor), so that no button lies out of reach.
  m_panelScroll = new QScrollArea(this);
  m_panelScroll->setObjectName("PanelScroll");
  m_panelScroll->setFrameShape(QFrame::NoFrame);
  m_panelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_panelScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* panel = new QWidget;
  panel->setObjectName("ButtonPanel");
  panel->setFixedWidth(kPanelWidth);
  layout->addWidget(m_panelScroll);
  m_view = new TReportPreviewView(report, this);
  layout->addWidget(m_view, 1);

  m_pageLabel = new QLabel(panel);
  m_pageLabel->setAlignment(Qt::AlignCenter);
  // The label occupies y 24 to 48, directly above the first button.
  m_pageLabel->setGeometry(4, 24, panel->width() - 12, 24);
  buildButtons(*panel);
  m_panelScroll->setWidget(panel);
  // Needs setWidget first, because fitButtonColumn measures the scroll area's widget.
  fitButtonColumn();

  connect(m_view, &TReportPreviewView::pageChanged, this, &TReportPreviewForm::pageChanged);
  connect(m_view, &TReportPreviewView::closeRequested, this, &QDialog::accept);
  // Sets the label and button states once before any page change has been signalled.
  pageChanged();
}

TReportPreviewForm::~TReportPreviewForm() = default;

void TReportPreviewForm::buildButtons(QWidget& panel) {
  // Buttons start at y 48 and move down by each one's Advance, which can be larger than its Height
  // and leave a gap.
  int y = 48;
  for (const TPreviewMenuItem& item : m_view->preview().Menu()) {
    auto* button = new QPushButton(QString::fromStdString(item.Caption), &panel);
    const TPreviewButtonMetrics metrics = PreviewButtonMetrics(item.Tag);
    button->setGeometry(4, y, panel.width() - 8, metrics.Height);
    button->setEnabled(item.Enabled);
    button->setProperty(kTagProperty, item.Tag);
    button->setAutoDefault(false);
    // Only the Print button is default, so Enter in the dialog prints; autoDefault is off so a
    // focused button does not take that role.
    button->setDefault(item.Tag == ptPrint);
    connect(button, &QPushButton::clicked, this, [this, button] { buttonClicked(*button); });
    m_buttons.push_back(button);
    y += metrics.Advance;
  }
  // The panel ends 8 px below the last button. A last button at y 200 with height 24 has bottom()
  // 223, so the panel height is 232. With no buttons the height is 48.
  panel.setFixedHeight(m_buttons.empty() ? y : m_buttons.back()->geometry().bottom() + 1 + 8);
}

// The column keeps its width; a scroll bar, when the column needs one, goes beside it.
void TReportPreviewForm::fitButtonColumn() {
  const QWidget* panel = m_panelScroll->widget();
  // A scroll bar is needed just when the panel is taller than its scroll area; the area widens by
  // the bar's width so the panel keeps kPanelWidth.
  const bool scrolls = panel != nullptr && panel->height() > m_panelScroll->height();
  m_panelScroll->setFixedWidth(kPanelWidth + (scrolls ? m_panelScroll->verticalScrollBar()->sizeHint().width() : 0));
}

void TReportPreviewForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // A change in window height can make the column start or stop needing a scroll bar.
  fitButtonColumn();
}

QPushButton* TReportPreviewForm::button(int tag) const {
  for (QPushButton* b : m_buttons)
    if (tagOf(*b) == tag)
      return b;
  return nullptr;
}

// A command with a submenu opens it under its button, built from the menu as it stands.
void TReportPreviewForm::buttonClicked(QPushButton& button) {
  const int tag = tagOf(button);
  // The menu is read afresh so a submenu shows the current enabled and visible states. The local
  // copy keeps `item` valid while the popup runs.
  const std::vector<TPreviewMenuItem> menu = m_view->preview().Menu();
  const TPreviewMenuItem* item = findItem(menu, tag);
  if (item && !item->Items.empty()) {
    QMenu popup(&button);
    FillPreviewMenu(popup, item->Items, [this](int chosen) { m_view->runCommand(chosen); });
    // The popup opens at the button's bottom-left corner.
    popup.exec(button.mapToGlobal(QPoint(0, button.height())));
    return;
  }
  m_view->runCommand(tag);
}

void TReportPreviewForm::pageChanged() {
  const TReportPreview& preview = m_view->preview();
  m_pageLabel->setText(QString::fromStdString(preview.PageLabel()));
  // A button is missing when the menu has no item with that tag.
  if (QPushButton* next = button(ptNextPage))
    next->setEnabled(preview.HasNextPage());
  if (QPushButton* previous = button(ptPreviousPage))
    previous->setEnabled(preview.HasPreviousPage());
}

void TReportPreviewForm::placeOnScreen() {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  // With no screen at all, a 1024x768 work area is assumed.
  const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  // For example, a work area 1080 high gives a window 1016 high; the height is never below 1.
  const int height = std::max(1, work.height() - 64);
  const int width = PreviewFormWidth(height, m_report.PageSizeMm());
  // When the page's proportions need more than the screen's width, the window is maximized rather
  // than shrunk.
  if (width > work.width()) {
    setWindowState(windowState() | Qt::WindowMaximized);
    return;
  }
  resize(width, height);
  move(work.center() - QPoint(width / 2, height / 2));
}

void TReportPreviewForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show resets the zoom and focus; later show events keep the zoom the user chose.
  if (m_shown)
    return;
  m_shown = true;
  m_view->preview().SetZoom(preview::kZoomPageFit);
  m_view->setFocus(Qt::OtherFocusReason);
}

} // namespace foliant
