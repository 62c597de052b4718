// The rows of the file list and the shell list are as high as the font's line spacing,
// with the grid line below it, so descenders and underscores ("g", "_") are drawn whole,
// at every font size and at the scale the program runs with (QT_SCALE_FACTOR).
#include "app/listing/TGridLineDelegate.h"
#include "app/listing/TSearchFileList.h"
#include "tests/app/listingwindow/ListingWindowFixture.h"

#include <QApplication>
#include <QFontMetricsF>

#include <cmath>

namespace foliant::test {
namespace {

class ListRows : public ListingWindowFixture {
protected:
  void SetUp() override {
    ListingWindowFixture::SetUp();
    m_folder = m_temp / "names";
    for (const char* name : {"g_y.txt", "gui", "jpq_Qg.pdf", "__init__.py"})
      writeFile(m_folder / name, "x");
    std::filesystem::create_directories(m_folder / "dir0_0");
  }
  void TearDown() override { QApplication::setFont(m_appFont); }

  // The text's room in a row of `view`: the row less the grid line below it.
  static void expectRowsFitTheFont(QAbstractItemView& view, int pointSize) {
    const int rows = view.model()->rowCount();
    ASSERT_GT(rows, 0);
    const int needed = static_cast<int>(std::ceil(QFontMetricsF(view.font()).lineSpacing()));
    for (int row = 0; row < rows; ++row) {
      const int height = view.visualRect(view.model()->index(row, 0)).height();
      EXPECT_GE(height - TGridLineDelegate::kGridLineWidth, needed)
          << "row " << row << " at " << pointSize << " pt, scale " << qgetenv("QT_SCALE_FACTOR").constData();
    }
  }

  std::filesystem::path m_folder;
  const QFont m_appFont = QApplication::font();
};

TEST_F(ListRows, RowsHoldTheFontsLineSpacingAtEveryFontSize) {
  for (const int pointSize : {6, 8, 9, 10, 11, 13, 16, 24}) {
    QFont font = m_appFont;
    font.setPointSize(pointSize);
    QApplication::setFont(font);
    auto form = showListingOf(m_folder.string());
    TSearchFileList* view = m_listing->fileListView();
    ASSERT_EQ(view->model()->rowCount(), 5);
    view->setShowGrid(true);
    expectRowsFitTheFont(*view, pointSize);
    form->close();
  }
}

} // namespace
} // namespace foliant::test
