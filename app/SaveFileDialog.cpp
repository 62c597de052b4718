#include "app/SaveFileDialog.h"

#include "app/SaveDialogFilter.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <thread>

#include "platform/base/ThreadStart.h"
#include "platform/fs/FileSystemAsk.h"

namespace foliant {
namespace {

// The filter chosen last, for formats that keep it.
QString& lastFilter() {
  static QString filter;
  return filter;
}

// What the name box's text turned out to be, asked off the window's thread.
struct TypedNameCheck {
  bool folder = false;   // the text names a folder: the dialog goes there
  QString named;         // the name to save under (with the default extension where due)
  QString question;      // the question before replacing a file with other names; empty: none
};

// Qt's own dialog decides whether a typed name is a folder (and so gets no extension)
// against the process's working folder, not the folder it shows: run from a folder that
// holds a folder named as the offered file, Enter saved the file without its extension.
// The name box is settled here, against the shown folder, before Qt reads it.
//
// The window's thread never waits on the file system here. Qt's dialog looks up the typed
// text on every key (a path on a share that stopped answering froze the window for good):
// those lookups are cut off the name box, whose Save button only needs some text, and what
// Enter needs to know is asked through the gate on a worker while the dialog keeps
// answering; Cancel drops the question. The dialog is never destroyed: its folder model's
// thread may be stuck on a dead mount point of the shown folder, and Qt's destructor would
// wait for it. One dialog serves every save.
class SaveDialog : public QFileDialog {
public:
  SaveDialog() : QFileDialog(nullptr) {
    setObjectName("DlgSave");
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    m_nameBox = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (m_nameBox != nullptr) {
      QObject::disconnect(m_nameBox, nullptr, this, nullptr);
      m_nameBox->setCompleter(nullptr);
      connect(m_nameBox, &QLineEdit::textChanged, this, [this] { updateSaveButton(); });
      connect(m_nameBox, &QLineEdit::returnPressed, this, &SaveDialog::accept);
    }
  }

  // Makes the dialog ready for another save.
  void prepare(const QString& title, QString offered) {
    ++m_question;  // an answer for the save before is dropped
    m_offered = std::move(offered);
    setWindowTitle(title);
    setSaveButtonWaiting(false);
  }

  void accept() override {
    if (m_asking) return;
    // Several names in quotes are only typed in dialogs that open files.
    if (m_nameBox == nullptr || m_nameBox->text().isEmpty() || m_nameBox->text().contains(u'"')) {
      QFileDialog::accept();
      return;
    }
    const QString typed = m_nameBox->text();
    const QString path = directory().absoluteFilePath(typed);
    const QString offered = m_offered;
    const QString suffix = defaultSuffix();
    const QString folder = directory().absolutePath();
    const std::uint64_t question = ++m_question;
    setSaveButtonWaiting(true);
    QPointer<SaveDialog> self(this);
    const auto ask = [self, question, typed, path, offered, suffix, folder] {
      auto answer = std::make_shared<TAnswer<TypedNameCheck>>(askFileSystemFollowing(QFile::encodeName(path).toStdString(), [=] {
        TypedNameCheck check;
        check.folder = QFileInfo(path).isDir();
        if (!check.folder) {
          check.named = NameWithDefaultExtension(typed, offered, suffix);
          check.question = ReplaceLinkedFileQuestion(QDir(folder).absoluteFilePath(check.named));
        }
        return check;
      }));
      QMetaObject::invokeMethod(QCoreApplication::instance(), [self, question, answer] {
        if (self && self->m_question == question) self->answered(*answer);
      }, Qt::QueuedConnection);
    };
    if (std::optional<std::thread> worker = tryStartThread(ask)) worker->detach();
    else ask();
  }

  void reject() override {
    ++m_question;  // a question under way is dropped, its worker left to end by itself
    setSaveButtonWaiting(false);
    QFileDialog::reject();
  }

private:
  void answered(const TAnswer<TypedNameCheck>& answer) {
    setSaveButtonWaiting(false);
    if (!answer.known()) {
      QMessageBox::warning(this, windowTitle(),
                           tr("A disk did not answer in time (a network share that stopped?): nothing was saved."));
      return;
    }
    if (answer->folder) {
      // Enter on a folder's name opens the folder, as in Qt's own dialog.
      setDirectory(directory().absoluteFilePath(m_nameBox->text()));
      m_nameBox->clear();
      return;
    }
    if (answer->named != m_nameBox->text())
      m_nameBox->setText(answer->named);
    if (!answer->question.isEmpty()) {
      if (QMessageBox::question(this, windowTitle(), answer->question) != QMessageBox::Yes)
        return;
      // Asked here with what Qt's own question would not say.
      setOption(QFileDialog::DontConfirmOverwrite, true);
      QFileDialog::accept();
      setOption(QFileDialog::DontConfirmOverwrite, false);
      return;
    }
    QFileDialog::accept();
  }

  QPushButton* saveButton() const {
    auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    return buttons != nullptr ? buttons->button(QDialogButtonBox::Save) : nullptr;
  }
  void updateSaveButton() {
    if (QPushButton* save = saveButton())
      save->setEnabled(!m_asking && m_nameBox != nullptr && !m_nameBox->text().trimmed().isEmpty());
  }
  void setSaveButtonWaiting(bool asking) {
    m_asking = asking;
    updateSaveButton();
  }

  QLineEdit* m_nameBox = nullptr;
  QString m_offered;
  bool m_asking = false;         // a question about the typed name is under way
  std::uint64_t m_question = 0;  // the question whose answer counts
};

} // namespace

QString NameWithDefaultExtension(const QString& typed, const QString& offered, const QString& extension) {
  if (extension.isEmpty() || typed.endsWith(u'/'))
    return typed;
  const QString ending = u'.' + extension;
  const QString fileName = typed.mid(typed.lastIndexOf(u'/') + 1);
  if (fileName.endsWith(ending, Qt::CaseInsensitive))
    return typed;
  if (typed != offered && fileName.contains(u'.'))
    return typed;
  return typed + ending;
}

QString ReplaceLinkedFileQuestion(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink < 2)
    return {};
  const auto others = static_cast<qulonglong>(info.st_nlink - 1);
  const QString names = others == 1 ? QObject::tr("another name") : QObject::tr("%1 other names").arg(others);
  return QObject::tr("%1 already exists and has %2 (hard links). The save gives this name a new file; the other "
                     "names keep the old content.\nDo you want to replace it?")
      .arg(QFileInfo(path).fileName(), names);
}

std::optional<std::filesystem::path> RunSaveDialog(QWidget* parent, const SaveDialogRequest& request) {
  // Never destroyed by us (see SaveDialog); made again only if its window took it along.
  static QPointer<SaveDialog> dialog;
  if (!dialog) dialog = new SaveDialog;
  dialog->prepare(request.title.isEmpty() ? QObject::tr("Save As") : request.title,
                  QString::fromStdString(request.fileName));
  const QStringList filters = QtNameFilters(request.filter);
  dialog->setNameFilters(filters);
  if (request.filterIndex >= 0 && request.filterIndex < filters.size())
    dialog->selectNameFilter(filters[request.filterIndex]);
  else if (filters.contains(lastFilter()))
    dialog->selectNameFilter(lastFilter());
  dialog->setDefaultSuffix(QString::fromStdString(request.defaultExtension));
  if (!request.folder.empty())
    dialog->setDirectory(QFile::decodeName(request.folder.c_str()));
  dialog->selectFile(QString::fromStdString(request.fileName));
  // Over its window while it is open; no parent afterwards, so none destroys it.
  const Qt::WindowFlags flags = dialog->windowFlags();
  dialog->setParent(parent, flags);
  const int result = dialog->exec();
  dialog->setParent(nullptr, flags);
  if (result != QDialog::Accepted || dialog->selectedFiles().isEmpty())
    return std::nullopt;
  lastFilter() = dialog->selectedNameFilter();
  const QByteArray name = QFile::encodeName(dialog->selectedFiles().first());
  return std::filesystem::path(name.toStdString());
}

} // namespace foliant
