#include "gridout/GridClipboard.h"

#include "gridout/CFHTML.h"
#include "gridout/TCellGrid.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

#include <memory>
#include <stdexcept>

namespace foliant {
namespace {

QByteArray bytesOf(const std::string& text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }

// A whole document around the fragment, declared as UTF-8 so that Linux programs read
// non-ASCII names correctly.
std::string htmlDocument(const std::string& fragment) {
  return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head>"
         "<body><!--StartFragment-->" +
         fragment + "<!--EndFragment--></body></html>";
}

QClipboard& systemClipboard() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    throw std::runtime_error("Cannot use the clipboard: no GUI application is running");
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard)
    throw std::runtime_error("Cannot use the clipboard: the platform offers none");
  return *clipboard;
}

// The clipboard text of a block with the rows ended by LF. Cell texts hold no CR LF by then
// (a cell's CR LF became LF, and a cell with a lone CR is quoted, so that a closing quote
// follows it), so every CR LF left ends a row.
QString linuxText(const TCellGrid& grid, const TGridRect& rect, bool selectedOnly) {
  QString text = QString::fromStdString(grid.RangeAsText(rect, selectedOnly));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

} // namespace

TGridClipboardData GridTextClipboardData(const TCellGrid& grid, const TGridRect& rect, bool selectedOnly) {
  return {linuxText(grid, rect, selectedOnly), {}, {}};
}

TGridClipboardData GridHTMLClipboardData(const TCellGrid& grid) {
  const std::string fragment = grid.BuildHTML();
  return {linuxText(grid, grid.SaveRange(), false), bytesOf(htmlDocument(fragment)), bytesOf(MakeCFHTML(fragment))};
}

void PublishToClipboard(const TGridClipboardData& data) {
  QClipboard& clipboard = systemClipboard();
  auto mime = std::make_unique<QMimeData>();
  if (!data.html.isEmpty()) {
    mime->setData(QStringLiteral("text/html"), data.html);
    mime->setData(QString::fromLatin1(kCFHTMLMimeType), data.cfhtml);
  }
  mime->setText(data.text);
  clipboard.clear();
  clipboard.setMimeData(mime.release()); // the clipboard takes ownership
}

void CopyRangeAsText(const TCellGrid& grid, const TGridRect& rect, bool selectedOnly) {
  PublishToClipboard(GridTextClipboardData(grid, rect, selectedOnly));
}

void CopyAsText(const TCellGrid& grid) { CopyRangeAsText(grid, grid.SaveRange(), false); }

void CopyAsHTML(const TCellGrid& grid) { PublishToClipboard(GridHTMLClipboardData(grid)); }

} // namespace foliant
