/*
 * Builds and runs the modal About box over the main window. It has a grey title panel with the app
 * icon, name and maker, a wrapped text, two link labels and a grey thank-you panel. The
 * constructor builds the widgets, installs itself as event filter on every child so that Escape
 * closes the box from any control, and switches the host's help context to the About topic. done
 * switches the context back to the home topic however the box closes. Links go through a
 * LinkOpener, which defaults to opening the URL with the shell. showFor fills the title and maker
 * from the main window's caption, then runs the box with exec.
 */
#include "settings/TFrmAbout.h"

#include "app/ControlHelpers.h"
#include "platform/os/ShellOpen.h"
#include "prefs/HelpTopics.h"
#include "prefs/ProductInfo.h"
#include "settings/AboutCaption.h"
#include "settings/SettingsHost.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

namespace foliant {
namespace {

// A grey panel with white text.
void paintPanel(QWidget* panel) {
  // Without auto fill, the panel's Window colour would not be painted behind it.
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
  palette.setColor(QPalette::WindowText, Qt::white);
  panel->setPalette(palette);
}

QLabel* linkLabel(const char* name, const QString& url, const QString& text) {
  // The URL and the text are both HTML-escaped, so characters such as & or < stay literal inside
  // the anchor.
  QLabel* label = named(new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), text.toHtmlEscaped())), name);
  label->setTextFormat(Qt::RichText);
  // External links are not opened by the label itself; linkActivated reaches openLink, which hands
  // the URL to m_opener.
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  return label;
}

QWidget* withIcon(QStyle::StandardPixmap icon, QLabel* label) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  // No margins, so the icon lines up with the other labels in the body.
  layout->setContentsMargins(0, 0, 0, 0);
  auto* image = new QLabel;
  image->setPixmap(QApplication::style()->standardIcon(icon).pixmap(16, 16));
  layout->addWidget(image);
  // Stretch 1 gives the label all width left after the 16-pixel icon, which its word wrap needs.
  layout->addWidget(label, 1);
  return row;
}

} // namespace

TFrmAbout::TFrmAbout(SettingsHost& host, LinkOpener opener)
    : QDialog(&host.window()), m_host(host), m_opener(std::move(opener)) {
  setObjectName("FrmAbout");
  // An empty opener falls back to opening the URL with the shell.
  if (!m_opener)
    m_opener = [](const std::string& url) { OpenWithShell(url, ""); };
  buildWindow();
  setWindowIcon(QApplication::windowIcon());
  // Set after buildWindow, because Label1 exists only from then on.
  m_ui.Label1->setText(tr("\nPrint or export / save a directory file list.\n\n\nFor help Press F1\n\n"
                          "For Further information\nplease visit my Home Page."));
  // The box is 245 pixels wide; its height follows the wrapped texts.
  resize(width(), layout()->totalHeightForWidth(width()));
  // The box sees key presses before its controls.
  for (QWidget* child : findChildren<QWidget*>())
    child->installEventFilter(this);
  // The box filters its own events too, for key presses while it has the focus itself.
  installEventFilter(this);
  // WM_HELP: the main window's help shortcut is blocked while the box is open.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  // F1 asks the host for help, and the context set on the next line makes that the About topic.
  connect(help, &QShortcut::activated, this, [this] { m_host.showHelp(); });
  m_host.setHelpContext(kHelpContextAbout);
}

void TFrmAbout::buildWindow() {
  setWindowTitle(tr("About..."));
  // A fixed-size window that stays on top, with only a title and a close button.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedWidth(245);

  m_ui.titlePanel = new QWidget;
  m_ui.titlePanel->setObjectName("titlePanel");
  paintPanel(m_ui.titlePanel);
  m_ui.ImgApp = named(new QLabel, "ImgApp");
  m_ui.ImgApp->setPixmap(QApplication::windowIcon().pixmap(32, 32));
  // The product name is read as UTF-8, and showFor may replace it with the caption's title.
  m_ui.lblVerTitle = named(new QLabel(QString::fromUtf8(kProductName)), "lblVerTitle");
  QFont bold = m_ui.lblVerTitle->font();
  bold.setBold(true);
  m_ui.lblVerTitle->setFont(bold);
  m_ui.lblComp = named(new QLabel, "lblComp");
  auto* names = new QVBoxLayout;
  names->addWidget(m_ui.lblVerTitle);
  names->addWidget(m_ui.lblComp);
  auto* title = new QHBoxLayout(m_ui.titlePanel);
  title->addWidget(m_ui.ImgApp);
  title->addLayout(names, 1);

  m_ui.Label1 = named(new QLabel, "Label1");
  m_ui.Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  m_ui.Label1->setWordWrap(true);
  m_ui.lblContact = named(new QLabel(tr("Contact Info: ")), "lblContact");
  QFont boldItalic = m_ui.lblContact->font();
  boldItalic.setBold(true);
  boldItalic.setItalic(true);
  m_ui.lblContact->setFont(boldItalic);
  m_ui.lblPleaseClick = named(new QLabel(tr("Please click on website or email below:")), "lblPleaseClick");
  m_ui.lblPleaseClick->setWordWrap(true);
  // The home page text serves both as the link target and as the text shown.
  m_ui.lnkHomePage = linkLabel("lnkHomePage", QString::fromUtf8(kMakerHomePage), QString::fromUtf8(kMakerHomePage));
  m_ui.lnkHomePage->setWordWrap(true);
  // The address becomes a mailto link, while the label shows a fixed text instead of the address.
  m_ui.lnkEmail = linkLabel("lnkEmail", QStringLiteral("mailto:") + QString::fromLatin1(kMakerFeedbackAddress),
                            tr("Email: Contact / Feedback"));
  m_ui.lnkEmail->setToolTip(tr("Email Feedback"));
  for (QLabel* link : {m_ui.lnkHomePage, m_ui.lnkEmail})
    connect(link, &QLabel::linkActivated, this, [this](const QString& url) { openLink(url); });

  m_ui.Panel10 = named(new QLabel(tr("Thank you for using %1").arg(QString::fromUtf8(kProductName))), "Panel10");
  paintPanel(m_ui.Panel10);
  // Reuses the bold copy of the title's font.
  m_ui.Panel10->setFont(bold);
  m_ui.Panel10->setAlignment(Qt::AlignCenter);
  m_ui.Panel10->setMargin(4);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_ui.titlePanel);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(8, 0, 8, 0);
  body->addWidget(m_ui.Label1);
  body->addWidget(m_ui.lblContact);
  body->addWidget(m_ui.lblPleaseClick);
  body->addWidget(withIcon(QStyle::SP_DirHomeIcon, m_ui.lnkHomePage));
  body->addWidget(withIcon(QStyle::SP_MessageBoxInformation, m_ui.lnkEmail));
  // Stretch 1 lets the body take any extra height, keeping the two grey panels at the top and
  // bottom.
  layout->addLayout(body, 1);
  layout->addWidget(m_ui.Panel10);
}

void TFrmAbout::openLink(const QString& url) { m_opener(url.toStdString()); }

bool TFrmAbout::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Every key press reaches FormKeyPress first, whichever control has it.
    FormKeyPress(key);
    // Escape is consumed after reject, so no child reacts to it as well.
    if (key == Qt::Key_Escape)
      return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TFrmAbout::FormKeyPress(int key) {
  m_ui.Label1->setVisible(true);
  if (key == Qt::Key_Escape)
    reject();
}

void TFrmAbout::done(int result) {
  // FormClose: back to the main window's help topic.
  m_host.setHelpContext(kHelpContextHome);
  QDialog::done(result);
}

void TFrmAbout::showFor(SettingsHost& host) {
  // A modal box on the stack. exec returns only after done, so the help context is already
  // restored when showFor returns.
  TFrmAbout box(host);
  const AboutCaption caption = SplitAboutCaption(host.window().windowTitle().toStdString());
  // Without a title part in the caption, the product name set in buildWindow stays.
  if (caption.title)
    box.m_ui.lblVerTitle->setText(QString::fromStdString(*caption.title));
  box.m_ui.lblComp->setText(QString::fromStdString(caption.maker));
  box.exec();
}

} // namespace foliant
