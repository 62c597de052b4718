#include "app/outputs/SaveFileDialog.h"

#include "app/SaveDialogFilter.h"
#include "output/commands/OutputFiles.h"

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

std::optional<std::filesystem::path> AskSaveFileName(QWidget* parent, const TSaveDialogRequest& saveRequest) {
  QFileDialog dialog(parent, QObject::tr("Save As"));
  dialog.setObjectName("DlgSave");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  const QStringList filters = QtNameFilters(saveRequest.Filter);
  dialog.setNameFilters(filters);
  if (saveRequest.FilterIndex >= 0 && saveRequest.FilterIndex < filters.size())
    dialog.selectNameFilter(filters[saveRequest.FilterIndex]);
  else if (filters.contains(lastFilter()))
    dialog.selectNameFilter(lastFilter());
  dialog.setDefaultSuffix(QString::fromStdString(saveRequest.DefaultExtension));
  dialog.selectFile(QString::fromStdString(saveRequest.FileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  lastFilter() = dialog.selectedNameFilter();
  const QByteArray name = QFile::encodeName(dialog.selectedFiles().first());
  return std::filesystem::path(name.toStdString());
}

} // namespace foliant
