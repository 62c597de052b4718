#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("FoliantPro V2.1  -  Northvale"));
  window.setMinimumSize(810, 610);
  window.show();
  return app.exec();
}
