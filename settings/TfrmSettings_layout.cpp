// The settings dialog's controls and their layout.
#include "settings/TfrmSettings.h"

#include "app/ControlHelpers.h"
#include "settings/SettingsPage.h"
#include "settings/TColorButton.h"
#include "settings/TSampleGridView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace foliant {
namespace {

// The row of pages, as large as it wants up to what the screen's available area leaves
// beside the rest of the dialog (its frame, margins and buttons): on a small screen or at a
// large scale factor the pages wrap to that width and scroll up and down rather than the
// dialog outgrowing the screen.
class PagesScrollArea final : public QScrollArea {
public:
  explicit PagesScrollArea(QSize besides) : m_besides(besides) {
    setObjectName("PagesScroll");
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
  }
  [[nodiscard]] QSize sizeHint() const override {
    const QWidget* pages = widget();
    if (pages == nullptr)
      return QScrollArea::sizeHint();
    const QSize wanted = pages->sizeHint();
    const QScreen* shownOn = screen();
    if (shownOn == nullptr)
      return wanted;
    const QSize room = (shownOn->availableGeometry().size() - m_besides).expandedTo(QSize(200, 150));
    if (wanted.width() <= room.width() && wanted.height() <= room.height())
      return wanted;
    // Scrolling one way takes a scroll bar's room the other way.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (wanted.width() > room.width() && pages->hasHeightForWidth()) {
      int height = pages->heightForWidth(room.width());
      if (height > room.height())
        height = pages->heightForWidth(room.width() - bar);
      return {room.width(), std::min(height, room.height())};
    }
    return (wanted + QSize(bar, bar)).boundedTo(room);
  }
  [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  // Where the pages fit whole, no scroll bar shows: one left from the area's first, smaller
  // size would narrow the view and so wrap the pages, which would then need it.
  void resizeEvent(QResizeEvent* event) override {
    const QWidget* pages = widget();
    const bool whole =
        pages != nullptr && width() >= pages->sizeHint().width() && height() >= pages->sizeHint().height();
    setVerticalScrollBarPolicy(whole ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    QScrollArea::resizeEvent(event);
  }

private:
  QSize m_besides;
};

QCheckBox* checkBox(const char* name, const QString& caption) { return named(new QCheckBox(caption), name); }

QPushButton* button(const char* name, const QString& caption, const QString& hint = {}) {
  auto* result = named(new QPushButton(caption), name);
  result->setAutoDefault(false);
  if (!hint.isEmpty())
    result->setToolTip(hint);
  return result;
}

template <std::size_t N>
QComboBox* listBox(const char* name, const char* const (&items)[N], bool editable) {
  auto* list = named(new QComboBox, name);
  list->setEditable(editable);
  for (const char* item : items)
    list->addItem(QString::fromUtf8(item));
  return list;
}

// A check box that only shows a state: the user cannot change it.
QCheckBox* indicator(const char* name, const QString& caption) {
  QCheckBox* box = checkBox(name, caption);
  box->setAttribute(Qt::WA_TransparentForMouseEvents);
  box->setFocusPolicy(Qt::NoFocus);
  return box;
}

// The installed families, each shown in its own face.
QComboBox* fontList() {
  auto* list = named(new QComboBox, "cbSelectedFont");
  for (const QString& family : QFontDatabase::families()) {
    list->addItem(family);
    list->setItemData(list->count() - 1, QFont(family), Qt::FontRole);
  }
  return list;
}

QHBoxLayout* row(std::initializer_list<QWidget*> widgets) {
  auto* layout = new QHBoxLayout;
  for (QWidget* widget : widgets)
    layout->addWidget(widget);
  layout->addStretch();
  return layout;
}

// A group with a text box over a row of switches.
QGroupBox* textGroup(const QString& title, QLineEdit* text, std::initializer_list<QWidget*> switches) {
  auto* group = new QGroupBox(title);
  auto* layout = new QVBoxLayout(group);
  layout->addWidget(text);
  layout->addLayout(row(switches));
  return group;
}

} // namespace

void TfrmSettings::buildWindow() {
  setWindowTitle(tr("FoliantPro Settings"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  // Side by side where the screen has the width, else a page goes below the others: the
  // pages then scroll up and down only.
  QWidget* pageRow = named(wrappingRow({buildLookPage(), buildTextsPage(), buildSystemPage()}), "PageRow");
  wheelScrollsPastValues(*pageRow);

  m_ui.btnReset = button("btnReset", tr("&Reset Page"));
  m_ui.btnDefault = button("btnDefault", tr("&Default Options"), tr("Reset Options to Default"));
  m_ui.btnCancel = button("btnCancel", tr("&Cancel"), tr("Cancel changes and return to game"));
  m_ui.btnOk = button("btnOk", tr("&Ok"), tr("Accept changes and return to game"));
  m_ui.btnOk->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_ui.btnReset);
  buttons->addWidget(m_ui.btnDefault);
  buttons->addStretch();
  buttons->addWidget(m_ui.btnCancel);
  buttons->addWidget(m_ui.btnOk);

  auto* layout = new QVBoxLayout(this);
  const QMargins margins = layout->contentsMargins();
  // Beside the pages: the window manager's frame, the margins and the row of buttons.
  const QSize besides = QSize(16 + margins.left() + margins.right(),
                              48 + margins.top() + margins.bottom() + layout->spacing() + buttons->sizeHint().height());
  auto* scroll = new PagesScrollArea(besides);
  scroll->setWidget(pageRow);
  layout->addWidget(scroll);
  layout->addLayout(buttons);
  // A fixed dialog frame: the window takes its layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* TfrmSettings::buildLookPage() {
  m_ui.cbSelectedFont = fontList();
  m_ui.cbFSize = listBox("cbFSize", kFontSizeChoices, true);
  auto* font = new QGroupBox(tr("Font"));
  auto* fontLayout = new QFormLayout(font);
  fontLayout->addRow(m_ui.cbSelectedFont);
  fontLayout->addRow(tr("Size:"), m_ui.cbFSize);

  m_ui.cbHeaderFontCol = named(new TColorButton, "cbHeaderFontCol");
  m_ui.cbHeaderBackCol = named(new TColorButton, "cbHeaderBackCol");
  auto* header = new QGroupBox(tr("Header"));
  auto* headerLayout = new QFormLayout(header);
  headerLayout->addRow(tr("Font:"), m_ui.cbHeaderFontCol);
  headerLayout->addRow(tr("Back:"), m_ui.cbHeaderBackCol);

  m_ui.cbFontCol = named(new TColorButton, "cbFontCol");
  m_ui.cbFontBackCol = named(new TColorButton, "cbFontBackCol");
  m_ui.cbFontBackCol2 = named(new TColorButton, "cbFontBackCol2");
  m_ui.cbBands = checkBox("cbBands", tr("Bands"));
  auto* text = new QGroupBox(tr("Text"));
  auto* textLayout = new QFormLayout(text);
  textLayout->addRow(tr("Font:"), m_ui.cbFontCol);
  textLayout->addRow(tr("Back:"), m_ui.cbFontBackCol);
  auto* bands = new QHBoxLayout;
  bands->addWidget(m_ui.cbFontBackCol2);
  bands->addWidget(m_ui.cbBands);
  textLayout->addRow(tr("Back 2:"), bands);

  m_ui.cbGridlines = checkBox("cbGridlines", tr("Show Gridlines"));
  m_ui.cbGridlines->setChecked(true);
  m_ui.cbExcelFit1 = checkBox("cbExcelFit1", tr("Fit to 1 page wide"));
  m_ui.StringGrid1 = named(new TSampleGridView(*m_sample), "StringGrid1");

  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(font);
  auto* colours = new QHBoxLayout;
  colours->addWidget(header);
  colours->addWidget(text);
  layout->addLayout(colours);
  layout->addLayout(row({m_ui.cbGridlines, m_ui.cbExcelFit1}));
  layout->addWidget(m_ui.StringGrid1, 1);
  return page;
}

QWidget* TfrmSettings::buildTextsPage() {
  m_ui.edHeader = named(new QLineEdit, "edHeader");
  m_ui.cbDirName = checkBox("cbDirName", tr("Directory Name"));
  m_ui.cbFullDir = checkBox("cbFullDir", tr("Directory Path"));
  QGroupBox* header = textGroup(tr("Header"), m_ui.edHeader, {m_ui.cbDirName, m_ui.cbFullDir});
  m_ui.edFooter = named(new QLineEdit, "edFooter");
  m_ui.cbFtrDT = checkBox("cbFtrDT", tr("Date/Time"));
  m_ui.cbFtrPN = checkBox("cbFtrPN", tr("PageNumbers"));
  QGroupBox* footer = textGroup(tr("Footer"), m_ui.edFooter, {m_ui.cbFtrDT, m_ui.cbFtrPN});

  m_ui.cbDelimiter = listBox("cbDelimiter", kDelimiterChoices, true);
  auto* delimiter = new QFormLayout;
  delimiter->addRow(tr("Delimiter:"), m_ui.cbDelimiter);

  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(header);
  layout->addWidget(footer);
  layout->addLayout(delimiter);
  layout->addStretch();
  page->setMinimumWidth(260);
  return page;
}

QWidget* TfrmSettings::buildSystemPage() {
  m_ui.cbAdminRights = indicator("cbAdminRights", tr("Administer Rights"));
  m_ui.cbExportType = listBox("cbExportType", kContextSaveTypes, false);
  m_ui.btnContext1 = button("btnContext1", tr("Context -Save Dir List"));
  m_ui.btnContext2 = button("btnContext2", tr("Context2 - Dir and Sub Dirs"));
  m_ui.btnDelContext = button("btnDelContext", tr("Delete"));
  m_ui.btnDelContext2 = button("btnDelContext2", tr("Delete"));
  m_ui.cbContext1 = indicator("cbContext1", tr("Active"));
  m_ui.cbContext2 = indicator("cbContext2", tr("Active"));
  m_ui.gbContextMenu = named(new QGroupBox(tr("Context Menu (Administer Rights Required)")), "gbContextMenu");
  auto* context = new QGridLayout(m_ui.gbContextMenu);
  context->addWidget(m_ui.cbExportType, 0, 0, 1, 3);
  context->addWidget(m_ui.btnContext1, 1, 0);
  context->addWidget(m_ui.cbContext1, 1, 1);
  context->addWidget(m_ui.btnDelContext, 1, 2);
  context->addWidget(m_ui.btnContext2, 2, 0);
  context->addWidget(m_ui.cbContext2, 2, 1);
  context->addWidget(m_ui.btnDelContext2, 2, 2);

  m_ui.btnStartMenuLnk = checkBox("btnStartMenuLnk", tr("Start Menu"));
  m_ui.btnDestoplnk = checkBox("btnDestoplnk", tr("Destop"));
  auto* shortcuts = new QGroupBox(tr("Shortcuts"));
  auto* shortcutLayout = new QHBoxLayout(shortcuts);
  shortcutLayout->addWidget(m_ui.btnStartMenuLnk);
  shortcutLayout->addWidget(m_ui.btnDestoplnk);

  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_ui.cbAdminRights);
  layout->addWidget(m_ui.gbContextMenu);
  layout->addWidget(shortcuts);
  layout->addStretch();
  return page;
}

} // namespace foliant
