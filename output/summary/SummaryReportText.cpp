/*
 * Writes the directory summary as fixed-width text lines into a TFileStringList. WriteSummaryText
 * first builds one FieldLayout, which reads every grid row to fix each column's width and the rule
 * line. It then writes the header, the date, the title and the caption row, each section through
 * writeSection, and finally the totals and the footer. Every row goes through the same
 * FieldLayout, so columns line up across all sections. SaveSummaryText runs that same writing
 * inside WriteTextFile with UTF-8 encoding.
 */
#include "output/summary/SummaryReportText.h"

#include "gridout/CellText.h"
#include "gridout/TCellGrid.h"
#include "gridout/TFileStringList.h"
#include "output/summary/DirectorySummary.h"
#include "output/summary/SummaryGrid.h"
#include "output/summary/SummaryReportRequest.h"
#include "platform/base/Utf8.h"
#include "prefs/TCustomPrefs.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace foliant {
namespace {

// The lines of a cell: split at CR LF, CR or LF.
std::vector<std::string_view> cellLines(std::string_view text) {
  std::vector<std::string_view> lines;
  // The loop adds a view before each SplitOffLine call, so even empty text yields one piece and
  // the column still takes its place on the first line.
  for (bool more = true; more;)
    more = SplitOffLine(text, lines.emplace_back());
  return lines;
}

// The fields of a report line: their widths, padding and continuation lines.
class FieldLayout {
public:
  FieldLayout(const TCellGrid& grid, int columns, bool showHeaders) {
    std::vector<std::size_t> longest(static_cast<std::size_t>(columns), 0);
    std::vector<bool> used(static_cast<std::size_t>(columns), false);
    std::string scratch;
    std::string clean;
    for (int row = 0; row < grid.RowCount(); ++row) {
      // Asks the grid to prefetch a row ahead of the one being read, since the scan touches every
      // row once.
      grid.PrefetchRow(row + TCellGrid::kPrefetchAhead);
      for (int col = 0; col < columns; ++col) {
        std::string_view text = grid.CellSaveText(col, row, scratch);
        // Invalid bytes are replaced before counting, because write() also sanitizes each cell;
        // both then measure the same text.
        if (!utf8::isValid(text)) {
          clean = utf8::sanitized(text);
          text = clean;
        }
        const auto c = static_cast<std::size_t>(col);
        // A column counts as used when any row, the caption row included, has text in it.
        used[c] = used[c] || !text.empty();
        std::string_view line;
        for (bool more = true; more;) {
          more = SplitOffLine(text, line);
          // Widths are in code points of the longest line of a cell, so a two-line cell counts
          // only its longer line.
          longest[c] = std::max(longest[c], utf8::codePointCount(line));
        }
      }
    }
    for (std::size_t c = 0; c < longest.size(); ++c) {
      // For example, a longest name of 10 code points gives width 11; appendField pads it to 12
      // characters, and the next column starts 12 further on. A column that is empty in every row
      // takes the grid default instead, clamped at zero.
      const std::size_t width = used[c] ? longest[c] + 1 : static_cast<std::size_t>(std::max(0, grid.DefaultColWidth()));
      m_widths.push_back(width);
      // Without headers the rule stays empty, so each rule line in the report becomes an empty
      // line.
      if (showHeaders)
        m_rule.append(width, '_');
    }
  }

  [[nodiscard]] const std::string& rule() const { return m_rule; }

  // One line of fields, and a continuation line for every further line of a cell.
  void write(TFileStringList& out, const std::vector<std::string>& cells) {
    // Starts with one line, so a row always produces at least one output line, even when every
    // cell is empty.
    std::vector<std::string> lines(1);
    std::size_t offset = 0;
    for (std::size_t c = 0; c < m_widths.size(); ++c) {
      // Columns beyond the given cells are written as empty fields, so later columns keep their
      // place.
      const std::string text = c < cells.size() ? utf8::sanitized(cells[c]) : std::string();
      const std::vector<std::string_view> pieces = cellLines(text);
      for (std::size_t k = 0; k < pieces.size(); ++k) {
        // A cell with more pieces than any earlier cell in the row opens a new continuation line.
        if (k == lines.size())
          lines.emplace_back();
        std::string& line = lines[k];
        // Continuation lines are padded out to the column's start, so a cell's later pieces sit
        // under its first one.
        if (line.size() < offset)
          line.append(offset - line.size(), ' ');
        appendField(line, pieces[k], m_widths[c]);
      }
      // Advances by width + 1, the same span that appendField fills for a text that fits.
      offset += m_widths[c] + 1;
    }
    for (const std::string& line : lines)
      out.WriteLn(line);
  }

private:
  // The text followed by (width - length + 1) blanks.
  static void appendField(std::string& line, std::string_view text, std::size_t width) {
    const std::size_t length = utf8::codePointCount(text);
    line.append(text);
    // A text longer than the width gets no padding, so the next field follows it directly and the
    // fields after it shift right.
    if (length <= width)
      line.append(width - length + 1, ' ');
  }

  std::vector<std::size_t> m_widths;
  std::string m_rule;
};

void writeSection(TFileStringList& out, FieldLayout& fields, const TCellGrid& grid, const TDirectorySummary& summary,
                  const TSummarySection& section) {
  const std::string title = utf8::sanitized(section.Title());
  // The folders-only layout has no rule above the title; the other layout puts a rule and a blank
  // line before it.
  if (summary.FoldersOnlyLayout) {
    out.WriteLn(title);
    out.WriteLn();
  } else {
    out.WriteLn(fields.rule());
    out.WriteLn();
    out.WriteLn(title);
  }
  if (section.HasSubfolders) {
    out.WriteLn(fields.rule());
    out.WriteLn("Folders:");
    for (const int row : section.SubfolderRows)
      fields.write(out, SummaryLineCells(grid, row));
  }
  if (!section.FileRows.empty()) {
    out.WriteLn(fields.rule());
    out.WriteLn("Files:");
    for (const int row : section.FileRows)
      fields.write(out, SummaryLineCells(grid, row));
  }
  out.WriteLn();
  out.WriteLn(section.FoldersLine());
  out.WriteLn(section.FilesLine());
  // The not-answered line appears only for a section that is flagged NotAnswered.
  if (section.NotAnswered)
    out.WriteLn(section.NotAnsweredLine());
  out.WriteLn();
}

} // namespace

void WriteSummaryText(TFileStringList& out, const TCellGrid& grid, const TDirectorySummary& summary,
                      const TCustomPrefs& prefs, const TSummaryReportRequest& request,
                      const TSummarySectionsWritten& sectionsWritten) {
  // The layout is built before anything is written, so widths cover every row of the grid, not
  // just the rows in sections.
  FieldLayout fields(grid, summary.ShownColumns, request.ShowHeaders);
  out.WriteLn(utf8::sanitized(prefs.HeaderStr));
  if (prefs.FooterDT)
    out.WriteLn(utf8::sanitized(request.DateTime));
  out.WriteLn();
  out.WriteLn(utf8::sanitized(request.Caption + " Directory"));
  out.WriteLn();
  // Row 0 is taken as the caption row and is written only when headers are shown and the grid has
  // rows.
  if (request.ShowHeaders && grid.RowCount() > 0)
    fields.write(out, SummaryLineCells(grid, 0));
  int written = 0;
  for (const TSummarySection& section : summary.Sections) {
    writeSection(out, fields, grid, summary, section);
    // The callback receives the running count 1, 2, 3 and so on; anything it throws leaves this
    // function and stops the writing.
    if (sectionsWritten)
      sectionsWritten(++written);
  }
  out.WriteLn(fields.rule());
  out.WriteLn();
  out.WriteLn(summary.TotalLine());
  out.WriteLn();
  out.WriteLn(utf8::sanitized(TotalStatusLine(request.StatusText)));
  for (const std::string& note : UnansweredNotes(summary, request))
    out.WriteLn(utf8::sanitized(note));
  out.WriteLn(fields.rule());
  out.WriteLn();
  out.WriteLn(utf8::sanitized(prefs.FooterStr));
}

void SaveSummaryText(const std::filesystem::path& file, const TCellGrid& grid, const TDirectorySummary& summary,
                     const TCustomPrefs& prefs, const TSummaryReportRequest& request,
                     const TSummarySectionsWritten& sectionsWritten) {
  WriteTextFile(file, TTextFileEncoding::Utf8, false,
                [&](TFileStringList& out) { WriteSummaryText(out, grid, summary, prefs, request, sectionsWritten); });
}

} // namespace foliant
