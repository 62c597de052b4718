#pragma once
// Page setup of the staging grid: title, header and footer items and where they go, the
// four fonts of a printed page, margins and spacings, borders, fit-to-page rule,
// orientation and the print job's name. A plain value: copying it copies its fonts and
// title lines, so two settings never share them. All lengths are in tenths of a millimetre.

#include "platform/base/Color.h"
#include "platform/base/FontSpec.h"

#include <cstdint>
#include <string>
#include <vector>

namespace foliant {

// Where a page item goes: 1 to 3 are header-line positions, 4 to 6 footer-line positions.
enum TPrintPosition : std::uint8_t {
  ppNone = 0,
  ppTopLeft = 1,
  ppTopRight = 2,
  ppTopCenter = 3,
  ppBottomLeft = 4,
  ppBottomRight = 5,
  ppBottomCenter = 6,
};

constexpr bool isTopPosition(TPrintPosition p) { return p >= ppTopLeft && p <= ppTopCenter; }
constexpr bool isBottomPosition(TPrintPosition p) { return p >= ppBottomLeft && p <= ppBottomCenter; }

// Which cell and frame lines are printed.
enum TPrintBorders : std::uint8_t {
  pbNoborder = 0,
  pbSingle = 1,
  pbDouble = 2,
  pbVertical = 3,
  pbHorizontal = 4,
  pbAround = 5,
  pbAroundVertical = 6,
  pbAroundHorizontal = 7,
  pbCustom = 8,
};

// How column widths are scaled to the page width.
enum TFitToPage : std::uint8_t { fpNever = 0, fpGrow = 1, fpShrink = 2, fpAlways = 3, fpCustom = 4 };

enum TPrintOrientation : std::uint8_t { poPortrait = 0, poLandscape = 1 };

// Pen style of printed lines (the values of the classic GDI pen styles).
enum TPrintPenStyle : std::uint8_t {
  psSolid = 0,
  psDash = 1,
  psDot = 2,
  psDashDot = 3,
  psDashDotDot = 4,
  psClear = 5,
  psInsideFrame = 6,
};

class TPrintSettings {
public:
  // The defaults of a new grid: nothing in the header or footer, single cell lines,
  // centred columns, the grid's own fonts for cells.
  TPrintSettings() = default;

  // The page setup that the main window's staging grid starts with: the date at the top
  // centre ("dd/mm/yyyy"), the page number at the bottom right with "/" before the total,
  // and the four fonts Tahoma 8 point in the window-text colour.
  static TPrintSettings StagingGridDefaults();

  // Copies every property; fonts and title lines are copied, never shared.
  void Assign(const TPrintSettings& source) { *this = source; }

  // In the order of the stored properties.
  std::int32_t FooterSize = 0;           // bottom page edge to footer line
  std::int32_t HeaderSize = 0;           // top page edge to header line
  TPrintPosition Time = ppNone;          // print time
  TPrintPosition Date = ppNone;          // print date
  std::string DateFormat = "dd/mm/yyyy"; // date pattern
  TPrintPosition PageNr = ppNone;        // page number
  TPrintPosition Title = ppNone;         // title
  std::string TitleText;                 // one-line title; replaces TitleLines when set
  std::vector<std::string> TitleLines;   // title lines
  FontSpec Font;                         // cells without UseDisplayFont; sets the base line height
  FontSpec FixedFont;                    // fixed cells without UseDisplayFont
  FontSpec HeaderFont;                   // header line and top title lines
  FontSpec FooterFont;                   // footer line and bottom title lines
  TPrintBorders Borders = pbSingle;
  TPrintPenStyle BorderStyle = psSolid;
  TColor BorderColor = clBlack;          // pen colour of cell lines
  bool Centered = true;                  // centre the printed columns on the page
  bool RepeatFixedRows = false;          // fixed rows again at the top of every page
  bool RepeatFixedCols = false;          // fixed columns again at the left of every strip
  std::int32_t LeftSize = 0;             // left margin
  std::int32_t RightSize = 0;            // right margin
  std::int32_t ColumnSpacing = 0;        // added to every printed column
  std::int32_t RowSpacing = 0;           // added to every printed row
  std::int32_t TitleSpacing = 0;         // header block to first row
  TPrintOrientation Orientation = poPortrait;
  std::string PagePrefix;                // before the page number
  std::string PageSuffix;                // after the page number
  std::int32_t PageNumberOffset = 0;     // added to every printed page number
  std::int32_t MaxPagesOffset = 0;       // added to the printed page total
  std::int32_t FixedWidth = 0;           // every column's width with UseFixedWidth
  std::int32_t FixedHeight = 0;          // every row's height with UseFixedHeight
  bool UseFixedHeight = false;
  bool UseFixedWidth = false;            // the column spacing is then 0
  TFitToPage FitToPage = fpNever;
  std::string JobName;                   // print job title in the printer queue
  std::string PageNumSep = "/";          // between page number and page total
  bool NoAutoSize = false;               // column widths from the grid's screen widths
  bool NoAutoSizeRow = false;            // row heights from the grid's screen heights
  bool PrintGraphics = false;            // print the cells' graphics
  bool UseDisplayFont = true;            // cells in the grid's own fonts
  bool UseDefaultOrientation = false;    // keep the printer's orientation

  bool operator==(const TPrintSettings&) const = default;
};

} // namespace foliant
