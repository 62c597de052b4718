#pragma once
// One run of the grid export (TGridRTFIO): walks the grid's rows and cells and writes title,
// table and footer through an RTF engine. Private to the RTF module.

#include "gridout/CellGridTypes.h"
#include "gridout/PageColumnWidths.h"
#include "rtf/TGridRTFIO.h"
#include "rtf/TRTFEngine.h"
#include "rtf/TRTFPage.h"

#include <string>
#include <vector>

namespace foliant {

class RasterImage;

class GridRTFWriter {
public:
  GridRTFWriter(const TCellGrid& grid, const TGridRTFIOOptions& options, const TGridRTFIOEvents& events,
                const RasterImageList* imageList, int startRow, int startCol);

  void Write(TRTFEngine& engine);

private:
  // One cell of a table row: a grid column, or several neighbouring columns merged into one.
  struct Segment {
    int col;        // real column of the cell written
    int widthTwips; // of every column it covers
  };

  void chooseColumns(int startCol);
  // Measured by position in m_columns, in the grid's pixels: the headings' widest words, and
  // the other rows' widest texts and words.
  struct MeasuredTexts {
    std::vector<int> HeadingWords;
    std::vector<int> CellTexts;
    std::vector<int> CellWords;
    SampledRowTexts Rows;  // the texts of the rows sampled, in the grid's pixels
  };

  void fitColumnsToPage();
  [[nodiscard]] MeasuredTexts measureTexts() const;
  [[nodiscard]] int columnTwips(int col) const;
  void writeCentredParagraph(const std::string& text);
  void writeTable();
  void writeStripTable(int strip, int strips);

  // The row's cells; true when cells merged across columns make it differ from the plain
  // layout.
  bool buildLayout(int row, std::vector<Segment>& layout) const;
  void writeColumns(const std::vector<Segment>& layout);
  void writeRow(int row, const std::vector<Segment>& layout);
  void writeCell(int col, int row, bool firstInRow);
  void writeCellFormat(const FontSpec& font, TAlignment alignment, bool firstInRow);
  void writeCellText(int col, int row);
  void writeMergedRTF(std::string_view rtf);
  void writeCellGraphic(const TCellGraphic& graphic);
  void writeImage(int index);
  void writePicture(const RasterImage& picture);

  const TCellGrid& m_grid;
  const TGridRTFIOOptions& m_options;
  const TGridRTFIOEvents& m_events;
  const RasterImageList* m_imageList;
  int m_startRow;
  TRTFEngine* m_engine = nullptr;

  std::vector<int> m_columns; // real columns written, left to right (of the strip being written)
  std::vector<ColumnStrip> m_strips; // by position in m_columns
  std::vector<int> m_twips;   // their widths on the page, by real column
  TRTFPage m_page;            // portrait unless the columns need a turned page
  double m_fontScale = 1.0;   // of every cell font, below 1 only when the columns need it
  TRTFAlignment m_tableAlignment = TRTFAlignment::Center;
  int m_cellGap = TRTFEngine::kDefaultCellGap;
  std::vector<Segment> m_plainLayout;
  std::string m_scratch;
};

} // namespace foliant
