/*
 * A non-modal help dialog: a text browser shows the topic's URL, a Back button follows its
 * history, and Close only hides the window, so the history lasts across calls.
 */
#include "app/HelpWindow.h"

#include "prefs/HelpTopics.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace foliant {

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent), m_browser(new QTextBrowser(this)) {
  setObjectName("HelpWindow");
  setWindowTitle(tr("FoliantPro Help"));
  resize(560, 520);
  m_browser->setOpenExternalLinks(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  auto* back = buttons->addButton(tr("Back"), QDialogButtonBox::ActionRole);
  connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
  // Back is enabled only while the browser has an earlier page; it starts disabled with no
  // history.
  connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
  back->setEnabled(false);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_browser);
  layout->addWidget(buttons);
}

void HelpWindow::showContext(int helpContext) {
  // Each setSource adds to the browser's history, so Back returns to topics shown before.
  m_browser->setSource(QUrl(QString::fromStdString(HelpTopicUrl(helpContext))));
  show();
  raise();
  activateWindow();
}

} // namespace foliant
