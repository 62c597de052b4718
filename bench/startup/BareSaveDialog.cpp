// The least a program can do to show a Save dialog: a Qt application that shows Qt's own
// file dialog for saving in FOLDER, titled "Save As" as the program's is, and nothing else.
// bench_startup times it beside the program, as the floor of the program's start-up.
//
// usage: bench_bare_save_dialog FOLDER
#include <QApplication>
#include <QFileDialog>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QFileDialog dialog(nullptr, QStringLiteral("Save As"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({QStringLiteral("Delimiter-Separated (*.csv *.txt)")});
  if (argc > 1)
    dialog.setDirectory(QString::fromLocal8Bit(argv[1]));
  dialog.selectFile(QStringLiteral("list.csv"));
  return dialog.exec() == QDialog::Accepted ? 0 : 1;
}
