/*
 * Works out which cells are saved and the text each one saves as, then runs the delimited,
 * formatted or HTML writer to fill a line list passed to WriteTextFile. The save range leaves out
 * fixed columns and rows unless the save options ask for them. Cell text passes through display
 * text, check-box text, markup stripping or rich-text conversion, and then the OnSaveCell hook.
 * Any text that has to be built goes into a scratch string supplied by the caller.
 */
#include "gridout/TCellGrid.h"

#include "gridout/CellText.h"
#include "gridout/GridRangeText.h"
#include "gridout/RtfPlainText.h"
#include "gridout/TDelimitedTextWriter.h"
#include "gridout/TFileStringList.h"
#include "gridout/TFormattedTextWriter.h"
#include "gridout/THTMLWriter.h"

#include <algorithm>

namespace foliant {
namespace {

// A file saved with encoding carries the grid's encoding and its preamble; without, it is
// written as `without` says.
TTextFileEncoding fileEncoding(const TGridSaveOptions& options, bool useEncoding, TTextFileEncoding without) {
  // Without encoding, each writer's own default is used: plain UTF-8 for the text formats and
  // ASCII for HTML.
  if (!useEncoding)
    return without;
  // Every setting other than UTF-16LE falls back to UTF-8 with a preamble.
  return options.FileEncoding == feUTF16LE ? TTextFileEncoding::Utf16LEWithPreamble
                                           : TTextFileEncoding::Utf8WithPreamble;
}

} // namespace

// ---- Save range -------------------------------------------------------------------------

int TCellGrid::SaveRangeFirstCol() const {
  // Fixed columns on the left are left out unless IncludeFixedCells or the matching per-axis flag
  // is set.
  return (m_saveOptions.IncludeFixedCells || m_saveOptions.IncludeFixedCols) ? 0 : m_fixedCols;
}

int TCellGrid::SaveRangeFirstRow() const {
  return (m_saveOptions.IncludeFixedCells || m_saveOptions.IncludeFixedRows) ? 0 : m_fixedRows;
}

int TCellGrid::SaveRangeLastCol() const {
  // Example: with 10 columns, 1 fixed on the left and 2 fixed on the right, columns 1..7 are
  // saved.
  return (m_saveOptions.IncludeFixedCells || m_saveOptions.IncludeFixedCols) ? ColCount() - 1
                                                                             : ColCount() - m_fixedRightCols - 1;
}

int TCellGrid::SaveRangeLastRow() const {
  // Fixed footer rows are dropped from the bottom, the same way fixed right columns are.
  return (m_saveOptions.IncludeFixedCells || m_saveOptions.IncludeFixedRows) ? RowCount() - 1
                                                                             : RowCount() - m_fixedFooters - 1;
}

TGridRect TCellGrid::SaveRange() const {
  return {SaveRangeFirstCol(), SaveRangeFirstRow(), SaveRangeLastCol(), SaveRangeLastRow()};
}

// ---- Cell text as saved -----------------------------------------------------------------

std::string_view TCellGrid::cellSaveTextCarefully(int col, int row, std::string& scratch) const {
  // An out-of-range column or a missing row saves as empty text of kind ckText. The returned view
  // may point into row storage, the cell extras or scratch, so scratch must outlive it.
  const TGridRow* r = (col >= 0 && col < m_allColCount) ? rowAt(row) : nullptr;
  std::string_view text = r ? r->text(col) : std::string_view();
  const TCellKind kind = r ? r->kind(col) : ckText;
  if (const TCellExtras* e = (r && r->hasExtras()) ? r->extras(col) : nullptr) {
    if (m_saveOptions.SaveDisplayText && e->ShownText)
      text = *e->ShownText;
    // A check-box cell with no text saves the configured true or false text, which the matching
    // hook may change in scratch.
    if (text.empty() && e->CellType != ctNone) {
      const bool checked = e->CheckState == csChecked;
      scratch = checked ? m_saveOptions.CheckTrueText : m_saveOptions.CheckFalseText;
      if (const auto& hook = checked ? m_events.OnGetCheckTrue : m_events.OnGetCheckFalse)
        hook(col, row, scratch);
      text = scratch;
    }
  }
  if (kind == ckMarkup && !m_saveOptions.KeepHTMLTags) {
    scratch = HTMLStrip(text);
    text = scratch;
  } else if (kind == ckRichText) {
    if (m_saveOptions.RTFAsRawText) {
      // The text is copied first because it may already view scratch, and the CR/LF removal edits
      // the string in place.
      std::string raw(text);
      std::erase_if(raw, [](char c) { return c == '\r' || c == '\n'; });
      scratch = std::move(raw);
    } else {
      scratch = RtfToPlainText(text);
    }
    text = scratch;
  }
  if (m_events.OnSaveCell) {
    // The hook needs a writable string. When text already views scratch, it is not copied onto
    // itself.
    if (text.data() != scratch.data())
      scratch.assign(text);
    m_events.OnSaveCell(col, row, scratch);
    return scratch;
  }
  return text;
}

std::string TCellGrid::CellSaveText(int col, int row) const {
  std::string scratch;
  // The view is copied out while scratch is still alive.
  return std::string(CellSaveText(col, row, scratch));
}

// Strips tags from the raw cell text, ignoring save options and hooks.
std::string TCellGrid::StrippedCell(int col, int row) const { return HTMLStrip(Cells(col, row)); }

// ---- Writers ----------------------------------------------------------------------------

void TCellGrid::SaveAsDelimitedText(const std::filesystem::path& file, bool useEncoding) const {
  WriteDelimitedText(file, false, useEncoding);
}

void TCellGrid::WriteDelimitedText(const std::filesystem::path& file, bool append, bool useEncoding) const {
  WriteTextFile(file, fileEncoding(m_saveOptions, useEncoding, TTextFileEncoding::Utf8), append,
                [this](TFileStringList& lines) { TDelimitedTextWriter(*this).Write(lines); });
}

void TCellGrid::SaveAsFormattedText(const std::filesystem::path& file, bool useEncoding) const {
  WriteFormattedText(file, false, useEncoding);
}

void TCellGrid::WriteFormattedText(const std::filesystem::path& file, bool append, bool useEncoding) const {
  WriteTextFile(file, fileEncoding(m_saveOptions, useEncoding, TTextFileEncoding::Utf8), append,
                [this](TFileStringList& lines) { TFormattedTextWriter(*this).Write(lines); });
}

int TCellGrid::ColumnTextWidth(int realCol) const { return TFormattedTextWriter::ColumnTextWidth(*this, realCol); }

void TCellGrid::SaveAsHTML(const std::filesystem::path& file, bool autoOpen, bool useEncoding) const {
  WriteHTMLFile(file, false, useEncoding, autoOpen);
}

void TCellGrid::WriteHTMLFile(const std::filesystem::path& file, bool append, bool useEncoding, bool autoOpen) const {
  WriteTextFile(file, fileEncoding(m_saveOptions, useEncoding, TTextFileEncoding::Ascii), append,
                [this](TFileStringList& lines) {
                  // Lines from the header and footer files wrap the generated document.
                  if (!m_htmlSettings.HeaderFile.empty())
                    lines.AddLinesOfFile(m_htmlSettings.HeaderFile);
                  THTMLWriter(*this).Write(lines);
                  lines.WriteLn(); // the document is one entry of the list, ended like the others
                  if (!m_htmlSettings.FooterFile.empty())
                    lines.AddLinesOfFile(m_htmlSettings.FooterFile);
                });
  // The file is opened only after it has been written, and only when an OnOpenFile handler is set.
  if ((autoOpen || m_htmlSettings.AutoPreview) && m_events.OnOpenFile)
    m_events.OnOpenFile(file);
}

std::string TCellGrid::BuildHTML() const {
  // Builds the same document in memory, without header or footer files and without a file
  // encoding.
  TFileStringList lines;
  THTMLWriter(*this).Write(lines);
  return lines.Text();
}

std::string TCellGrid::RangeAsText(const TGridRect& rect, bool selectedOnly) const {
  return GridRangeAsText(*this, rect, selectedOnly);
}

} // namespace foliant
