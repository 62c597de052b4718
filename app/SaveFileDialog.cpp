#include "app/SaveFileDialog.h"

#include "app/SaveDialogFilter.h"
#include "app/SaveFolderModel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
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
  bool exists = false;   // a file of that name is there already
  QString question;      // the question before replacing a file with other names; empty: none
};

// The dialog is our own, not Qt's file dialog: Qt's folder model looks up every entry on
// one thread of its own, and a dead mount point or a link into a share that stopped held
// that thread for good, so the shown folder and every folder after it stayed empty. Here
// the folder is listed by the file search (SaveFolderModel), and what the typed name is
// (a folder, a file there already, one with other names) is asked through the gate on a
// worker while the dialog keeps answering; Cancel drops the question. The window's thread
// makes no call of the file system. One dialog serves every save and is never destroyed:
// a listing's thread left behind in a hung call reports to it.
class SaveDialog : public QDialog {
public:
  SaveDialog() {
    setObjectName("DlgSave");
    setSizeGripEnabled(true);
    layOut();
    connectControls();
    resize(640, 440);
  }

  // Makes the dialog ready for another save.
  void prepare(const QString& title, QString offered) {
    ++m_question;  // an answer for the save before is dropped
    m_offered = std::move(offered);
    m_chosen.clear();
    setWindowTitle(title);
    setSaveButtonWaiting(false);
  }

  void setNameFilters(const QStringList& filters) {
    const QSignalBlocker quiet(m_types);
    m_types->clear();
    m_types->addItems(filters);
  }
  void selectNameFilter(const QString& filter) {
    const QSignalBlocker quiet(m_types);
    m_types->setCurrentIndex(std::max(0, m_types->findText(filter)));
  }
  [[nodiscard]] QString selectedNameFilter() const { return m_types->currentText(); }
  void setDefaultSuffix(const QString& suffix) { m_suffix = suffix; }

  // Shows `folder` (an absolute path; names only: nothing is asked of the disk here).
  void setDirectory(const QString& folder) {
    m_folder = QDir::cleanPath(folder);
    const QSignalBlocker quiet(m_lookIn);
    m_lookIn->clear();
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);  // one for every level
    for (QString shown = m_folder;; shown = parentOf(shown)) {
      m_lookIn->addItem(folderIcon, shown);
      if (shown == parentOf(shown)) break;
    }
    m_lookIn->setCurrentIndex(0);
    showFolder(MasksOfNameFilter(selectedNameFilter()));
  }
  [[nodiscard]] const QString& directory() const { return m_folder; }

  void selectFile(const QString& name) {
    m_nameBox->setText(name);
    m_nameBox->selectAll();
    m_nameBox->setFocus();
  }
  // The file chosen when the dialog was accepted.
  [[nodiscard]] const QString& chosenFile() const { return m_chosen; }

  void accept() override {
    if (m_asking) return;
    const QString typed = m_nameBox->text();
    if (typed.trimmed().isEmpty()) return;
    const QString folder = m_folder;
    const QString path = QDir(folder).absoluteFilePath(typed);
    const QString offered = m_offered;
    const QString suffix = m_suffix;
    const std::uint64_t question = ++m_question;
    setSaveButtonWaiting(true);
    QPointer<SaveDialog> self(this);
    const auto ask = [self, question, typed, path, offered, suffix, folder] {
      auto answer = std::make_shared<TAnswer<TypedNameCheck>>(askFileSystemFollowing(QFile::encodeName(path).toStdString(), [=] {
        TypedNameCheck check;
        check.folder = QFileInfo(path).isDir();
        if (!check.folder) {
          check.named = NameWithDefaultExtension(typed, offered, suffix);
          const QString file = QDir(folder).absoluteFilePath(check.named);
          check.exists = QFileInfo::exists(file);
          check.question = ReplaceLinkedFileQuestion(file);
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
    QDialog::reject();
  }

protected:
  // Enter is the name box's (Save) or the list's (open the row), never the dialog's: its
  // default button would save the typed name after the list had opened a folder.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      event->accept();
      return;
    }
    QDialog::keyPressEvent(event);
  }

private:
  void layOut() {
    m_lookIn = new QComboBox(this);
    m_lookIn->setObjectName("lookInCombo");
    m_lookIn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_toParent = new QToolButton(this);
    m_toParent->setObjectName("toParentButton");
    m_toParent->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    m_toParent->setToolTip(tr("Parent Directory"));
    m_list = new QListView(this);
    m_list->setObjectName("listView");
    m_list->setModel(&m_folderModel);
    // Rows of one height: 10^5 entries lay out in a few milliseconds.
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_nameBox = new QLineEdit(this);
    m_nameBox->setObjectName("fileNameEdit");
    m_types = new QComboBox(this);
    m_types->setObjectName("fileTypeCombo");
    m_note = new QLabel(this);
    m_note->setObjectName("listingNote");
    m_note->setWordWrap(true);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName("buttonBox");
    for (QAbstractButton* button : m_buttons->buttons())
      if (auto* push = qobject_cast<QPushButton*>(button)) push->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    auto* lookInLabel = new QLabel(tr("Look in:"), this);
    lookInLabel->setBuddy(m_lookIn);
    grid->addWidget(lookInLabel, 0, 0);
    auto* lookInRow = new QHBoxLayout;
    lookInRow->addWidget(m_lookIn);
    lookInRow->addWidget(m_toParent);
    grid->addLayout(lookInRow, 0, 1);
    grid->addWidget(m_list, 1, 0, 1, 2);
    grid->addWidget(m_note, 2, 0, 1, 2);
    auto* nameLabel = new QLabel(tr("File &name:"), this);
    nameLabel->setBuddy(m_nameBox);
    grid->addWidget(nameLabel, 3, 0);
    grid->addWidget(m_nameBox, 3, 1);
    auto* typeLabel = new QLabel(tr("Files of type:"), this);
    typeLabel->setBuddy(m_types);
    grid->addWidget(typeLabel, 4, 0);
    grid->addWidget(m_types, 4, 1);
    grid->addWidget(m_buttons, 5, 0, 1, 2);
  }

  void connectControls() {
    connect(m_lookIn, &QComboBox::activated, this, [this](int index) { setDirectory(m_lookIn->itemText(index)); });
    connect(m_toParent, &QToolButton::clicked, this, [this] { setDirectory(parentOf(m_folder)); });
    connect(m_list, &QListView::activated, this, &SaveDialog::openRow);
    // A file the user picks gives its name (a row made current by the focus alone does not).
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
      const QModelIndexList picked = m_list->selectionModel()->selectedIndexes();
      if (picked.size() == 1 && m_folderModel.entry(picked.front().row()).kind != SaveFolderModel::Kind::Folder)
        m_nameBox->setText(m_folderModel.entry(picked.front().row()).name);
    });
    connect(m_nameBox, &QLineEdit::textChanged, this, [this] { updateSaveButton(); });
    connect(m_nameBox, &QLineEdit::returnPressed, this, &SaveDialog::accept);
    connect(m_types, &QComboBox::currentIndexChanged, this, &SaveDialog::typeChosen);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &SaveDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &SaveDialog::reject);
    m_folderModel.onListed([this] { m_note->setText(m_folderModel.note()); });
  }

  static QString parentOf(const QString& folder) {
    const qsizetype slash = folder.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : folder.left(slash);
  }

  // A row's double-click or Enter: a folder opens; a file or a link is taken as typed (a
  // link to a folder opens once the gate says it is one).
  void openRow(const QModelIndex& index) {
    if (!index.isValid()) return;
    const SaveFolderModel::Entry& entry = m_folderModel.entry(index.row());
    if (entry.kind == SaveFolderModel::Kind::Folder) {
      setDirectory(QDir(m_folder).absoluteFilePath(entry.name));
      return;
    }
    m_nameBox->setText(entry.name);
    accept();
  }

  // Another type: a typed extension becomes the type's own, and the list shows its files.
  void typeChosen() {
    const QString mask = MasksOfNameFilter(selectedNameFilter()).section(u';', 0, 0);
    const QString extension = mask.startsWith(QStringLiteral("*.")) ? mask.mid(2) : QString();
    const QString typed = m_nameBox->text();
    const qsizetype dot = typed.lastIndexOf(u'.');
    if (!extension.isEmpty() && !extension.contains(u'*') && dot > typed.lastIndexOf(u'/') + 1 &&
        dot + 1 < typed.size())
      m_nameBox->setText(typed.left(dot + 1) + extension);
    showFolder(MasksOfNameFilter(selectedNameFilter()));
  }

  // Lists the shown folder anew; a listing that takes long (a disk that does not answer) is
  // said while it runs.
  void showFolder(const QString& masks) {
    m_note->clear();
    m_folderModel.show(m_folder, masks);
    QTimer::singleShot(kListingSaidAfter, m_note, [this] {
      if (!m_folderModel.listed()) m_note->setText(tr("Reading the folder..."));
    });
  }
  static constexpr std::chrono::milliseconds kListingSaidAfter{300};

  void answered(const TAnswer<TypedNameCheck>& answer) {
    setSaveButtonWaiting(false);
    if (!answer.known()) {
      QMessageBox::warning(this, windowTitle(),
                           tr("A disk did not answer in time (a network share that stopped?): nothing was saved."));
      return;
    }
    if (answer->folder) {
      // Enter on a folder's name opens the folder.
      setDirectory(QDir(m_folder).absoluteFilePath(m_nameBox->text()));
      m_nameBox->clear();
      return;
    }
    if (answer->named != m_nameBox->text())
      m_nameBox->setText(answer->named);
    const QString file = QDir::cleanPath(QDir(m_folder).absoluteFilePath(answer->named));
    if (!answer->question.isEmpty()) {
      if (QMessageBox::question(this, windowTitle(), answer->question) != QMessageBox::Yes)
        return;
    } else if (answer->exists &&
               QMessageBox::warning(this, windowTitle(),
                                    tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(file).fileName()),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
      return;
    }
    m_chosen = file;
    QDialog::accept();
  }

  void updateSaveButton() {
    if (QPushButton* save = m_buttons->button(QDialogButtonBox::Save))
      save->setEnabled(!m_asking && !m_nameBox->text().trimmed().isEmpty());
  }
  void setSaveButtonWaiting(bool asking) {
    m_asking = asking;
    updateSaveButton();
  }

  SaveFolderModel m_folderModel;
  QComboBox* m_lookIn = nullptr;
  QToolButton* m_toParent = nullptr;
  QListView* m_list = nullptr;
  QLineEdit* m_nameBox = nullptr;
  QComboBox* m_types = nullptr;
  QLabel* m_note = nullptr;
  QDialogButtonBox* m_buttons = nullptr;
  QString m_folder;
  QString m_suffix;
  QString m_offered;
  QString m_chosen;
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
    dialog->setDirectory(QDir(QFile::decodeName(request.folder.c_str())).absolutePath());
  else if (dialog->directory().isEmpty())
    dialog->setDirectory(QDir::currentPath());
  else
    dialog->setDirectory(dialog->directory());  // listed anew: it may have changed since
  dialog->selectFile(QString::fromStdString(request.fileName));
  // Over its window while it is open; no parent afterwards, so none destroys it.
  const Qt::WindowFlags flags = dialog->windowFlags();
  dialog->setParent(parent, flags);
  const int result = dialog->exec();
  dialog->setParent(nullptr, flags);
  if (result != QDialog::Accepted || dialog->chosenFile().isEmpty())
    return std::nullopt;
  lastFilter() = dialog->selectedNameFilter();
  return std::filesystem::path(QFile::encodeName(dialog->chosenFile()).toStdString());
}

} // namespace foliant
