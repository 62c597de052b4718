#include "app/SaveFileDialog.h"

#include "app/SaveDialogFilter.h"

#include <QFile>
#include <QFileDialog>

namespace foliant {
namespace {

// The filter chosen last, for formats that keep it.
QString& lastFilter() {
  static QString filter;
  return filter;
}

} // namespace

std::optional<std::filesystem::path> RunSaveDialog(QWidget* parent, const SaveDialogRequest& request) {
  QFileDialog dialog(parent, request.title.isEmpty() ? QObject::tr("Save As") : request.title);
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
