#pragma once
// Small value types of the staging grid: cell kinds and controls, alignment, rectangles,
// merged spans, cell styles and the resolved look of a cell.

#include "platform/base/Color.h"
#include "platform/base/FontSpec.h"

#include <cstdint>
#include <optional>

namespace foliant {

// What a cell's text is. Only the program's own grid fills set a kind other than ckText;
// writers act on the kind and never guess it from the text, so a file named "=1+1" or
// "<b>x</b>" stays text everywhere. The values equal the codes of ClassifyCellText.
enum TCellKind : std::uint8_t {
  ckText = 0,     // plain text (the default)
  ckMarkup = 1,   // HTML markup built by the program (the hyperlink column's anchors)
  ckRichText = 2, // RTF source; writers save its plain text unless asked for the source
  ckFormula = 3,  // a spreadsheet formula such as =HYPERLINK("...") for the XLS writer
};

// The control a cell carries besides its text.
enum TCellType : std::uint8_t { ctNone = 0, ctCheckBox = 1, ctTriStateCheckBox = 2 };
enum TCheckState : std::uint8_t { csUnchecked = 0, csChecked = 1, csGrayed = 2 };

enum TAlignment : std::uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };
enum TVAlignment : std::uint8_t { vtaTop = 0, vtaCenter = 1, vtaBottom = 2 };

// A block of cells, inclusive on all sides, in grid indexes.
struct TGridRect {
  int Left = 0;
  int Top = 0;
  int Right = -1;
  int Bottom = -1;
  bool operator==(const TGridRect&) const = default;
};

struct TGridCoord {
  int Col = 0;
  int Row = 0;
  bool operator==(const TGridCoord&) const = default;
};

// A merged range: its base (top-left) cell and how many columns and rows it covers
// beyond the base cell (0, 0 for a cell that is not merged).
struct TCellSpan {
  int X = 0;
  int Y = 0;
  bool operator==(const TCellSpan&) const = default;
};

struct TMergedRange {
  int Col = 0;
  int Row = 0;
  TCellSpan Span;
  bool operator==(const TMergedRange&) const = default;
};

// A partial look, laid over the grid's rules for one column or one cell. Unset fields keep
// what the rules below them give.
struct TCellStyle {
  std::optional<FontSpec> Font = {};
  std::optional<TColor> Background = {};
  std::optional<TAlignment> Alignment = {};
  std::optional<TVAlignment> VAlignment = {};
  std::optional<bool> WordWrap = {};
  bool operator==(const TCellStyle&) const = default;
};

// The look of one cell as the grid would paint it.
struct TCellAppearance {
  // Points into the grid (its fonts, a column style or a cell style); valid until the
  // grid's fonts or styles change.
  const FontSpec* Font = nullptr;
  TColor Background = clNone; // clNone: no colour set
  TAlignment Alignment = taLeftJustify;
  TVAlignment VAlignment = vtaTop;
  bool WordWrap = false;
  bool Fixed = false;         // a fixed (header or footer) cell
};

// Alternating row colours of the non-fixed rows: the first non-fixed row takes the primary
// colour, the next the secondary one, and so on.
struct TBands {
  bool Active = false;
  TColor PrimaryColor = clWindow;
  TColor SecondaryColor = clWindow;
  bool Print = true; // bands also apply to printed cells
  bool operator==(const TBands&) const = default;
};

// How a cell looks is asked for the screen (and the writers) or for the printer.
enum class TAppearanceUse : std::uint8_t { Screen, Print };

// Grid links: with URLShow, cell texts holding "://" or "mailto:" become links.
struct TURLSettings {
  bool URLShow = false;
  bool URLFull = false;
  TColor URLColor = clBlue;
};

// Clipboard options of the grid.
struct TGridNavigation {
  bool CopyHTMLTagsToClipboard = true;
  bool AllowRTFClipboard = false;
  bool AllowFmtClipboard = false;
};

// Selection modes of the grid.
struct TMouseActions {
  bool DisjunctRowSelect = false;
  bool DisjunctColSelect = false;
  bool RowSelectPersistent = false;
};

// Gaps between the cell edge and its text, in pixels.
struct TTextOffset {
  int X = 2;
  int Y = 2;
};

} // namespace foliant
