/*
 * Tests that copying a grid publishes its data on the Qt clipboard. A plain copy sets
 * tab-separated text with LF row ends. An HTML copy sets three formats: a CF_HTML block under
 * kCFHTMLMimeType, the same plain text, and a text/html document. One QGuiApplication is made for
 * the whole suite, because the clipboard needs one, and it is destroyed after the last test.
 */
#include "gridout/CFHTML.h"
#include "gridout/GridClipboard.h"
#include "gridout/TCellGrid.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

namespace foliant {
namespace {

class GridoutClipboard : public ::testing::Test {
protected:
  // argc and argv are static because QGuiApplication keeps references to them for as long as it
  // lives.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "test_gridout_clipboard";
    static char* argv[] = {name, nullptr};
    s_app = std::make_unique<QGuiApplication>(argc, argv);
  }
  static void TearDownTestSuite() { s_app.reset(); }

  // SetCell takes the column first and then the row, so row 0 holds "Name" and "Size". The markup
  // in the body cell checks escaping.
  static TCellGrid names() {
    TCellGrid g;
    g.SetColCount(2);
    g.SetRowCount(2);
    g.SetCell(0, 0, "Name");
    g.SetCell(1, 0, "Size");
    g.SetCell(0, 1, "caf\xC3\xA9 <b>x</b>");
    g.SetCell(1, 1, "12");
    return g;
  }

  static std::unique_ptr<QGuiApplication> s_app;
};

std::unique_ptr<QGuiApplication> GridoutClipboard::s_app;

TEST_F(GridoutClipboard, PlainCopyPublishesTheTextWithLinuxLineEnds) {
  TCellGrid grid = names();
  // Under the plain copy, a CR LF inside a cell becomes one LF, and the cell is quoted because it
  // holds a break.
  grid.SetCell(1, 1, "two\r\nlines");
  CopyAsText(grid);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  // One line break in a cell stays one: CR LF must not paste as an empty line.
  EXPECT_EQ(data->text().toStdString(), "Name\tSize\ncaf\xC3\xA9 <b>x</b>\t\"two\nlines\"\n");
}

TEST_F(GridoutClipboard, HTMLCopyPublishesThreeFormats) {
  const TCellGrid grid = names();
  CopyAsHTML(grid);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  // The expected block is built by the same CF_HTML and HTML builders, so the clipboard bytes must
  // match them exactly.
  const std::string cfhtml = MakeCFHTML(grid.BuildHTML());
  const QByteArray windows = data->data(QString::fromLatin1(kCFHTMLMimeType));
  EXPECT_EQ(std::string(windows.constData(), static_cast<std::size_t>(windows.size())), cfhtml);
  // A paste into a text editor gives the table's text, not the CF_HTML block.
  EXPECT_EQ(data->text().toStdString(), "Name\tSize\ncaf\xC3\xA9 <b>x</b>\t12\n");
  const QByteArray html = data->data(QStringLiteral("text/html"));
  const std::string document(html.constData(), static_cast<std::size_t>(html.size()));
  // The HTML copy declares UTF-8 and escapes the cell's angle brackets instead of passing them as
  // tags.
  EXPECT_NE(document.find("charset=utf-8"), std::string::npos);
  EXPECT_NE(document.find(">caf\xC3\xA9 &lt;b&gt;x&lt;/b&gt;</td>"), std::string::npos);
}

} // namespace
} // namespace foliant
