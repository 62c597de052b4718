/*
 * Builds the connect and disconnect dialogs and their two entry points. Each dialog turns a button
 * click into a blocking TNetworkMounts call on a detached thread. The result comes back to the GUI
 * thread through a queued call on qApp, and a QPointer guard drops it if the dialog has been
 * destroyed. Before the call, the dialog disables its button and shows a status text; when the
 * result arrives, it re-enables the button or re-lists the mounts. The entry points first check
 * that GIO offers smb or sftp before they open a dialog modally.
 */
#include "app/columns/TNetworkDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <thread>

#include "platform/base/ThreadStart.h"

namespace foliant {
namespace {

// GVfs counts as present when GIO reports either the smb or the sftp scheme; any other backend
// alone counts as absent here.
bool gvfsPresent() { return TNetworkMounts::supportsScheme("smb") || TNetworkMounts::supportsScheme("sftp"); }

// Runs `work` on its own thread and hands its result to `done` on the dialog's thread,
// unless the dialog has gone by then. Without a thread the dialog is told so.
template <typename Work, typename Done>
void runOffThread(QObject* owner, Work work, Done done) {
  // The QPointer becomes null when the owner is destroyed; the queued lambdas check it on the GUI
  // thread before calling done.
  QPointer<QObject> guard(owner);
  // done is copied, not moved, because the refusal path below still needs it when no thread
  // starts.
  auto worker = tryStartThread([guard, work = std::move(work), done]() mutable {
    TNetworkResult result = work();
    // A queued call on qApp runs in qApp's thread event loop, so done never runs on the worker
    // thread.
    QMetaObject::invokeMethod(
        qApp, [guard, result, done] { if (guard) done(result); }, Qt::QueuedConnection);
  });
  if (worker) {
    // The thread is detached and no handle is kept; the dialog may close while it still runs,
    // which is why the guard exists.
    worker->detach();
    return;
  }
  // The refusal is queued too, so done always runs later from the event loop and never inside the
  // click handler.
  const TNetworkResult refused{false, "No thread could be started for it: the system is out of resources."};
  QMetaObject::invokeMethod(
      qApp, [guard, refused, done] { if (guard) done(refused); }, Qt::QueuedConnection);
}

} // namespace

TNetworkConnectDialog::TNetworkConnectDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Network Connect"));
  auto* form = new QFormLayout;
  m_address = new QLineEdit(this);
  m_address->setPlaceholderText(QStringLiteral("smb://server/share"));
  m_user = new QLineEdit(this);
  m_domain = new QLineEdit(this);
  m_password = new QLineEdit(this);
  m_password->setEchoMode(QLineEdit::Password);
  form->addRow(QStringLiteral("Folder:"), m_address);
  form->addRow(QStringLiteral("User name:"), m_user);
  form->addRow(QStringLiteral("Domain:"), m_domain);
  form->addRow(QStringLiteral("Password:"), m_password);
  m_status = new QLabel(this);
  m_status->setWordWrap(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  // The Connect button has AcceptRole, but the button box's accepted signal is not connected; the
  // dialog accepts only in finished, after a successful mount.
  m_connect = buttons->addButton(QStringLiteral("Connect"), QDialogButtonBox::AcceptRole);
  connect(m_connect, &QPushButton::clicked, this, &TNetworkConnectDialog::connectClicked);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(m_status);
  layout->addWidget(buttons);
}

TNetworkConnectDialog::~TNetworkConnectDialog() { m_password->clear(); }

// Surrounding spaces are trimmed, so a pasted address still parses to its scheme.
QString TNetworkConnectDialog::address() const { return m_address->text().trimmed(); }

void TNetworkConnectDialog::connectClicked() {
  // The credentials are shared so they live on inside the worker lambda after this function
  // returns; the worker wipes the password once connect has finished.
  auto credentials = std::make_shared<TNetworkCredentials>();
  credentials->user = m_user->text().toStdString();
  credentials->domain = m_domain->text().toStdString();
  credentials->password = m_password->text().toStdString();
  // The field is cleared at once, so a retry after a failure needs the password typed again.
  m_password->clear();
  // Disabling the button stops a second click from starting a second mount; finished enables it
  // again.
  m_connect->setEnabled(false);
  m_status->setText(QStringLiteral("Connecting..."));
  const std::string uri = address().toStdString();
  runOffThread(
      this,
      [uri, credentials] {
        TNetworkResult result = TNetworkMounts::connect(uri, *credentials);
        credentials->wipe();
        return result;
      },
      [this](const TNetworkResult& result) { finished(result); });
}

void TNetworkConnectDialog::finished(const TNetworkResult& result) {
  m_connect->setEnabled(true);
  if (result.ok) {
    accept();
    return;
  }
  // On failure the dialog stays open and shows GIO's message, so the user can correct the fields.
  m_status->setText(QString::fromStdString(result.message));
}

TNetworkDisconnectDialog::TNetworkDisconnectDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Network Disconnect"));
  m_mounts = new QListWidget(this);
  m_status = new QLabel(this);
  m_status->setWordWrap(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  m_disconnect = buttons->addButton(QStringLiteral("Disconnect"), QDialogButtonBox::ActionRole);
  connect(m_disconnect, &QPushButton::clicked, this, &TNetworkDisconnectDialog::disconnectClicked);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_mounts);
  layout->addWidget(m_status);
  layout->addWidget(buttons);
  refresh();
}

void TNetworkDisconnectDialog::refresh() {
  // m_shown keeps the mounts in the same order as the rows, so a row index picks its uri.
  m_shown = TNetworkMounts::networkMounts();
  m_mounts->clear();
  for (const TNetworkMount& mount : m_shown) {
    m_mounts->addItem(QString::fromStdString(mount.name + "  (" + mount.uri + ")"));
  }
  m_disconnect->setEnabled(!m_shown.empty());
  // When mounts are listed, the status keeps its previous text, such as an error from the last
  // disconnect.
  if (m_shown.empty()) m_status->setText(QStringLiteral("No network folders are connected."));
}

void TNetworkDisconnectDialog::disconnectClicked() {
  const int row = m_mounts->currentRow();
  // With nothing selected, currentRow is -1 and the click does nothing.
  if (row < 0 || row >= static_cast<int>(m_shown.size())) return;
  // The uri is copied because refresh replaces m_shown before the worker is done with it.
  const std::string uri = m_shown[static_cast<std::size_t>(row)].uri;
  m_disconnect->setEnabled(false);
  m_status->setText(QStringLiteral("Disconnecting..."));
  runOffThread(
      this, [uri] { return TNetworkMounts::disconnect(uri); },
      [this](const TNetworkResult& result) {
        // Success clears the status; refresh then re-lists, and if no mount is left it shows its
        // own message.
        m_status->setText(result.ok ? QString() : QString::fromStdString(result.message));
        refresh();
      });
}

void btnNetworkConnectClick(QWidget* parent) {
  if (!gvfsPresent()) {
    QMessageBox::information(parent, QStringLiteral("Network Connect"), QString::fromUtf8(TNetworkMounts::kNoGvfsMessage));
    return;
  }
  // The dialog lives on this stack frame; exec blocks until it closes, and results queued later
  // find the guard null.
  TNetworkConnectDialog dialog(parent);
  dialog.exec();
}

void btnNetworkDisconnectClick(QWidget* parent) {
  if (!gvfsPresent()) {
    QMessageBox::information(parent, QStringLiteral("Network Disconnect"),
                             QString::fromUtf8(TNetworkMounts::kNoGvfsMessage));
    return;
  }
  TNetworkDisconnectDialog dialog(parent);
  dialog.exec();
}

} // namespace foliant
