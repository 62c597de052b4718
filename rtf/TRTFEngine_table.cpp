#include "rtf/TRTFEngine.h"

namespace foliant {
namespace {

// Single 10-twip lines in colour-table entry 0 on the four sides of a cell.
constexpr std::string_view kCellBorders =
    "\\clbrdrl\\brdrw10\\brdrs\\brdrcf0\\clbrdrt\\brdrw10\\brdrs\\brdrcf0"
    "\\clbrdrr\\brdrw10\\brdrs\\brdrcf0\\clbrdrb\\brdrw10\\brdrs\\brdrcf0";

// \trhdr belongs with the row's own properties, before its cells' definitions.
void appendHeading(std::string& out, bool heading) {
  if (heading)
    out += "\\trhdr";
}

void appendTableAlignment(std::string& out, TRTFAlignment alignment) {
  out += "\\trq";
  out += AlignmentLetter(alignment);
}

// \trgaphN\trleft-N: the cells' text starts at the margin, as the paragraphs' around it.
void appendRowIndents(std::string& out, int gap) {
  out += "\\trgaph" + std::to_string(gap) + "\\trleft-" + std::to_string(gap);
}

} // namespace

void TRTFEngine::StartTable(TRTFAlignment alignment, bool borders) {
  m_inTable = true;
  m_rightEdge = 0;
  m_columns.clear();
  m_tableAlignment = alignment;
  m_borders = borders;
  m_rowHeading = m_headingRows;
  std::string text = "\\trowd";
  appendRowIndents(text, m_cellGap);
  appendTableAlignment(text, alignment);
  appendHeading(text, m_rowHeading);
  if (borders) {
    text += kCellBorders;
    text += ' ';
  }
  AddText(text, kTableBoundary);
}

void TRTFEngine::AddColumn(int widthTwips) {
  m_rightEdge += widthTwips;
  m_columns.push_back({clWhite, m_rightEdge});
  AddText("\\cellx" + std::to_string(m_rightEdge), kCellBoundary);
}

void TRTFEngine::StartRow() {
  m_rowOpen = true;
  m_currentCell = 0;
  for (Column& column : m_columns)
    column.shading = clWhite;
  AddText("\\pard\\intbl ", kRowStart);
}

void TRTFEngine::SetCellColor(TColor color) {
  if (m_rowOpen && m_currentCell >= 0 && m_currentCell < static_cast<int>(m_columns.size()))
    m_columns[static_cast<std::size_t>(m_currentCell)].shading = color;
}

void TRTFEngine::NextCell() {
  AddText("\\cell ", kCellEnd);
  ++m_currentCell;
}

void TRTFEngine::EndRow() {
  if (!m_rowOpen)
    return;
  std::string& text = m_rowText;
  text.clear();
  for (int cell = m_currentCell; cell < ColumnCount(); ++cell)
    text += " \\cell";
  // Word reads the cell properties from the definition repeated at the end of the row.
  text += "\\pard \\intbl {\\rtlch \\af0 \\ltrch \\trowd \\ltrrow \\ts15";
  appendRowIndents(text, m_cellGap);
  appendTableAlignment(text, m_tableAlignment);
  appendHeading(text, m_rowHeading);
  if (m_borders)
    text += kCellBorders;
  for (const Column& column : m_columns) {
    if (ColorToRGB(column.shading) != clWhite) {
      const std::string index = std::to_string(m_header.ColorTable().GetIndex(column.shading));
      // No blank of its own: the one before \cellx ends the word, and a second one would be
      // text that readers put into the next row's first cell.
      text += "\\clcfpat" + index + "\\clshdng10000\\clcfpatraw" + index + "\\clshdngraw10000";
    }
    text += " \\cellx";
    text += std::to_string(column.rightEdge);
    if (m_borders)
      text += kCellBorders;
  }
  text += "\\row }";
  m_rowOpen = false;
  m_currentCell = -1;
  AddText(text, kFormatting);
}

void TRTFEngine::EndTable() {
  if (!m_inTable)
    return;
  AddText("\\pard\\par", kTableBoundary);
  m_inTable = false;
}

void TRTFEngine::ReopenTable() {
  if (m_inTable)
    StartTable(m_tableAlignment, m_borders);
}

} // namespace foliant
