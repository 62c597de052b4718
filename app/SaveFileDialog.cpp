#include "app/SaveFileDialog.h"

#include "app/SaveDialogFilter.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>


#include <sys/stat.h>

#include "platform/fs/FileSystemAsk.h"

namespace foliant {
namespace {

// The filter chosen last, for formats that keep it.
QString& lastFilter() {
  static QString filter;
  return filter;
}

// Qt's own dialog decides whether a typed name is a folder (and so gets no extension)
// against the process's working folder, not the folder it shows: run from a folder that
// holds a folder named as the offered file, Enter saved the file without its extension.
// The name box is settled here, against the shown folder, before Qt reads it.
class SaveDialog : public QFileDialog {
public:
  SaveDialog(QWidget* parent, const QString& title, QString offered)
      : QFileDialog(parent, title), m_offered(std::move(offered)) {}

  void accept() override {
    auto* nameBox = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // Several names in quotes are only typed in dialogs that open files.
    if (nameBox != nullptr && !nameBox->text().isEmpty() && !nameBox->text().contains(u'"')) {
      const QString typed = nameBox->text();
      const QString path = directory().absoluteFilePath(typed);
      // Asked off the window's thread. On a share that does not answer nothing is known:
      // neither whether the name is a folder nor whether a save would replace linked files.
      const TAnswer<bool> folder = askFileSystemAbout(QFile::encodeName(path).toStdString(), [path] { return QFileInfo(path).isDir(); });
      if (!folder.known()) {
        tellNotAnswering();
        return;
      }
      if (*folder) {
        // Enter on a folder's name opens the folder, as in Qt's own dialog.
        setDirectory(path);
        nameBox->clear();
        return;
      }
      const QString named = NameWithDefaultExtension(typed, m_offered, defaultSuffix());
      if (named != typed)
        nameBox->setText(named);
      const QString target = directory().absoluteFilePath(named);
      const TAnswer<QString> question =
          askFileSystemAbout(QFile::encodeName(target).toStdString(), [target] { return ReplaceLinkedFileQuestion(target); });
      if (!question.known()) {
        tellNotAnswering();
        return;
      }
      if (!question->isEmpty()) {
        if (QMessageBox::question(this, windowTitle(), *question) != QMessageBox::Yes)
          return;
        // Asked here with what Qt's own question would not say.
        setOption(QFileDialog::DontConfirmOverwrite, true);
        QFileDialog::accept();
        setOption(QFileDialog::DontConfirmOverwrite, false);
        return;
      }
    }
    QFileDialog::accept();
  }

private:
  void tellNotAnswering() {
    QMessageBox::warning(this, windowTitle(),
                         tr("A disk did not answer in time (a network share that stopped?): nothing was saved."));
  }

  QString m_offered;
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
  SaveDialog dialog(parent, request.title.isEmpty() ? QObject::tr("Save As") : request.title,
                    QString::fromStdString(request.fileName));
  dialog.setObjectName("DlgSave");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  const QStringList filters = QtNameFilters(request.filter);
  dialog.setNameFilters(filters);
  if (request.filterIndex >= 0 && request.filterIndex < filters.size())
    dialog.selectNameFilter(filters[request.filterIndex]);
  else if (filters.contains(lastFilter()))
    dialog.selectNameFilter(lastFilter());
  dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
  if (!request.folder.empty())
    dialog.setDirectory(QFile::decodeName(request.folder.c_str()));
  dialog.selectFile(QString::fromStdString(request.fileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  lastFilter() = dialog.selectedNameFilter();
  const QByteArray name = QFile::encodeName(dialog.selectedFiles().first());
  return std::filesystem::path(name.toStdString());
}

} // namespace foliant
