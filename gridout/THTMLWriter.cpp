/*
 * Writes the grid as HTML in two passes over the same rows. collectStyles first visits every
 * written cell so that each distinct look gets a class number and an opening tag before the style
 * block is output. Write then emits the prolog, the style block, the table start, the optional
 * header row and each body row. Looks become CSS declaration strings, deduplicated into m_styles,
 * and are wrapped into opening tags, deduplicated into m_tags. Rows sharing a look class reuse one
 * tag per column through m_classTags, and a two-slot cache per column avoids rebuilding
 * declarations.
 */
#include "gridout/THTMLWriter.h"

#include "gridout/CellScan.h"
#include "gridout/CellText.h"
#include "gridout/RowProgress.h"
#include "gridout/TCellGrid.h"
#include "platform/base/Utf8.h"

#include <algorithm>

namespace foliant {
namespace {

// Pairs a code point with the entity name written between "&" and ";".
struct NamedEntity {
  char32_t codePoint;
  const char* name;
};

// The accented letters and symbols written as named entities with ConvertSpecialChars.
constexpr NamedEntity kNamedEntities[] = {
    {U'é', "eacute"}, {U'è', "egrave"}, {U'ë', "euml"},   {U'ê', "ecirc"},  {U'ó', "oacute"}, {U'ò', "ograve"},
    {U'ö', "ouml"},   {U'ô', "ocirc"},  {U'í', "iacute"}, {U'ì', "igrave"}, {U'ï', "iuml"},   {U'î', "icirc"},
    {U'ú', "uacute"}, {U'ù', "ugrave"}, {U'ü', "uuml"},   {U'û', "ucirc"},  {U'á', "aacute"}, {U'à', "agrave"},
    {U'ä', "auml"},   {U'â', "acirc"},  {U'É', "Eacute"}, {U'È', "Egrave"}, {U'Ë', "Euml"},   {U'Ê', "Ecirc"},
    {U'Ó', "Oacute"}, {U'Ò', "Ograve"}, {U'Ö', "Ouml"},   {U'Ô', "Ocirc"},  {U'Í', "Iacute"}, {U'Ì', "Igrave"},
    {U'Ï', "Iuml"},   {U'Î', "Icirc"},  {U'Ú', "Uacute"}, {U'Ù', "Ugrave"}, {U'Ü', "Uuml"},   {U'Û', "Ucirc"},
    {U'Á', "Aacute"}, {U'À', "Agrave"}, {U'Ä', "Auml"},   {U'Â', "Acirc"},  {U'ç', "ccedil"}, {U'Ç', "Ccedil"},
    {U'ø', "oslash"}, {U'Ø', "Oslash"}, {U'å', "aring"},  {U'Å', "Aring"},  {U'©', "copy"},   {U'®', "reg"},
    {U'€', "euro"},   {U'«', "laquo"},  {U'»', "raquo"}};

// Linear search over the 51 entries; a null result makes the caller write the character itself.
const char* entityName(char32_t cp) {
  for (const NamedEntity& e : kNamedEntities)
    if (e.codePoint == cp)
      return e.name;
  return nullptr;
}

// Characters an HTML or XML document may carry.
bool isDocumentChar(char32_t cp) {
  // Below 0x20 only TAB, LF and CR pass; for example 0x07 is refused and the caller writes U+FFFD
  // instead.
  if (cp < 0x20)
    return cp == '\t' || cp == '\n' || cp == '\r';
  // Above that, only the two noncharacters U+FFFE and U+FFFF are refused.
  return cp != 0xFFFE && cp != 0xFFFF;
}

// Also true for an empty text.
bool onlyBlanks(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

} // namespace

// The three scanners are built once per writer: the four HTML-escaped characters for text cells,
// those plus the blank for NonBreakingText body cells, and only CR for markup cells.
THTMLWriter::THTMLWriter(const TCellGrid& grid)
    : m_grid(grid), m_settings(grid.HTMLSettings()), m_escape({'&', '<', '>', '"'}, true, true),
      m_escapeBlanks({'&', '<', '>', '"', ' '}, true, true), m_markup({'\r'}, true, true) {
  const TGridSaveOptions& options = grid.SaveOptions();
  // IncludeFixedCells implies both fixed columns and fixed rows; otherwise each has its own
  // switch.
  const bool withFixedCols = options.IncludeFixedCells || options.IncludeFixedCols;
  const bool withFixedRows = options.IncludeFixedCells || options.IncludeFixedRows;
  // m_realCols maps each written position k to the grid's real column; every later lookup by k
  // goes through it.
  m_firstCol = withFixedCols ? 0 : grid.FixedCols();
  for (int col = m_firstCol; col < grid.ColCount(); ++col)
    m_realCols.push_back(grid.RealColIndex(col));
  // Only row 0 takes the header form, even with several fixed rows: with FixedRows 2 and fixed
  // rows included, row 0 is the header and m_firstRow is 1, so row 1 is written as a body row.
  m_headerRow = grid.FixedRows() > 0 && withFixedRows && grid.RowCount() > 0;
  m_firstRow = m_headerRow ? 1 : (withFixedRows ? 0 : grid.FixedRows());
  // Each written column gets one two-slot cache and kClassKeys tag slots, all kNoTag until first
  // use.
  m_lookCache.resize(m_realCols.size());
  m_classTags.assign(kClassKeys * m_realCols.size(), kNoTag);
  // With merged cells, classKey takes TCellGrid::kOwnLook as every row's look class.
  m_cellByCell = grid.HasMergedCells();
  m_urlShow = grid.URLSettings().URLShow;
}

void THTMLWriter::Write(TFileStringList& out) {
  // The order matters: classes must be numbered before the style block is written, and the block
  // must precede the table that uses them.
  collectStyles();
  writeProlog(out);
  writeStyleBlock(out);
  writeTableStart(out);
  if (m_headerRow)
    writeRow(out, 0, Form::Header);
  // Progress is reported only for body rows; the header row is written before progress starts.
  TRowProgress progress(m_grid);
  for (int row = m_firstRow; row < m_grid.RowCount(); ++row) {
    writeRow(out, row, Form::Body);
    progress.rowDone(row);
  }
  writeClosing(out);
}

// The style block precedes the table, so a first pass numbers the classes in the order the
// table uses them.
void THTMLWriter::collectStyles() {
  // Mirrors writeRow's loop, including its skipping of covered cells, so the cells writeRow asks
  // for already have their classes in the style block.
  auto visit = [this](int row, Form form) {
    const std::uint32_t key = classKey(row, form);
    for (std::size_t k = 0; k < m_realCols.size(); ++k)
      if (key != kCellByCell || !m_grid.IsCoveredCell(m_realCols[k], row))
        cellTag(k, row, form, key);
  };
  if (m_headerRow)
    visit(0, Form::Header);
  for (int row = m_firstRow; row < m_grid.RowCount(); ++row)
    visit(row, Form::Body);
}

// Look class times two, plus one for the header form: look class 2 in the header gives key 5. Look
// classes of 4 or more give kCellByCell, which computes every cell's look on its own.
std::uint32_t THTMLWriter::classKey(int row, Form form) const {
  const std::uint32_t lookClass = m_cellByCell ? TCellGrid::kOwnLook : m_grid.RowLookClass(row);
  if (lookClass >= kClassKeys / 2)
    return kCellByCell;
  return lookClass * 2 + (form == Form::Header ? 1 : 0);
}

// For a keyed row, the tag found for the first row with that key is reused for every later row
// with the same key in that column; kCellByCell bypasses the table and calls tagFor each time.
std::uint32_t THTMLWriter::cellTag(std::size_t column, int row, Form form, std::uint32_t key) {
  if (key == kCellByCell)
    return tagFor(column, lookOf(m_realCols[column], row, form));
  std::uint32_t& tag = m_classTags[key * m_realCols.size() + column];
  if (tag == kNoTag)
    tag = tagFor(column, lookOf(m_realCols[column], row, form));
  return tag;
}

void THTMLWriter::writeProlog(TFileStringList& out) const {
  if (m_settings.XHTML) {
    out.WriteLn(R"(<?xml version="1.0" encoding="utf-8"?>)");
    out.WriteLn(R"(<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Strict//EN")");
    out.WriteLn(R"("http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd">)");
    out.WriteLn(R"(<HTML xmlns="http://www.w3.org/1999/xhtml" xml:lang="en" lang="en">)");
  }
  // HeaderText and PrefixTag are written without a line end and are not HTML-escaped, so any tags
  // in them reach the document as markup.
  out.Write(utf8::sanitized(m_settings.HeaderText));
  out.Write(utf8::sanitized(m_settings.PrefixTag));
}

void THTMLWriter::writeStyleBlock(TFileStringList& out) const {
  out.WriteLn("<style>");
  // Class i is named "c" plus its number, matching the class attribute that tagFor writes.
  for (std::size_t i = 0; i < m_styles.size(); ++i)
    out.WriteLn(".c" + std::to_string(i) + " {" + m_styles[i] + "}");
  out.WriteLn("</style>");
}

void THTMLWriter::writeTableStart(TFileStringList& out) const {
  std::string line = "<table ";
  line += "border=\"" + std::to_string(m_settings.BorderSize) + "\" ";
  line += "cellspacing=\"" + std::to_string(m_settings.CellSpacing) + "\" ";
  line += "cellpadding=\"" + std::to_string(m_settings.CellPadding) + "\" ";
  if (!m_settings.Summary.empty())
    line += "summary=\"" + HTMLEscape(utf8::sanitized(m_settings.Summary)) + "\" ";
  if (!m_settings.TableStyle.empty())
    line += " " + utf8::sanitized(m_settings.TableStyle) + " ";
  line += " width=\"" + std::to_string(m_settings.Width) + "%\">";
  out.WriteLn(line);
}

void THTMLWriter::writeClosing(TFileStringList& out) const {
  out.WriteLn("</table>");
  if (!m_settings.SuffixTag.empty())
    out.WriteLn(utf8::sanitized(m_settings.SuffixTag));
  if (!m_settings.FooterText.empty())
    out.WriteLn(utf8::sanitized(m_settings.FooterText));
  // This closes only the element the XHTML prolog opened; without XHTML no html element is
  // written.
  if (m_settings.XHTML)
    out.WriteLn("</HTML>");
}

void THTMLWriter::writeRow(TFileStringList& out, int row, Form form) {
  m_grid.PrefetchRow(row + TCellGrid::kPrefetchAhead);
  out.WriteLn("<tr>");
  std::string& line = out.Buffer();
  const std::uint32_t key = classKey(row, form);
  for (std::size_t k = 0; k < m_realCols.size(); ++k) {
    const int col = m_realCols[k];
    // Covered cells are skipped only when the row's key is kCellByCell.
    if (key == kCellByCell && m_grid.IsCoveredCell(col, row))
      continue;
    const std::string& tag = m_tags[cellTag(k, row, form, key)];
    const TCellSpan span = m_grid.CellSpan(col, row);
    if (span.X == 0 && span.Y == 0) {
      line.append(tag);
    } else {
      // Span attributes go between the class and the rest of the tag.
      const std::size_t classEnd = tag.find('"', tag.find('"') + 1) + 1;
      line.append(tag, 0, classEnd);
      if (span.X > 0)
        line.append(" colspan=\"" + std::to_string(span.X + 1) + "\"");
      if (span.Y > 0)
        line.append(" rowspan=\"" + std::to_string(span.Y + 1) + "\"");
      line.append(tag, classEnd);
    }
    const std::string_view text = m_grid.CellSaveText(col, row, m_scratch);
    const TCellKind kind = m_grid.CellKind(col, row);
    if (plainText(text, kind, form))
      line.append(text);
    else
      appendCellBody(line, text, kind, form);
    // Cells are appended to the buffer rather than written as lines, so each closing tag carries
    // its own CR LF.
    line.append("</td>\r\n");
  }
  out.WriteLn("</tr>");
}

THTMLWriter::CellLook THTMLWriter::lookOf(int realCol, int row, Form form) const {
  const TCellAppearance a = m_grid.CellAppearance(realCol, row);
  CellLook look;
  look.font = a.Font;
  // Header cells and fixed cells take the grid's fixed colour instead of their own background.
  look.background = (form == Form::Header || a.Fixed) ? m_grid.FixedColor() : a.Background;
  look.alignment = a.Alignment;
  look.vAlignment = a.VAlignment;
  look.wordWrap = a.WordWrap;
  look.form = form;
  return look;
}

// The last two looks of each column are kept with their tags: a column rarely changes look
// from one row to the next, and bands alternate between two.
std::uint32_t THTMLWriter::tagFor(std::size_t column, const CellLook& look) {
  std::array<CachedLook, 2>& slots = m_lookCache[column];
  if (slots[0].tag != kNoTag && slots[0].look == look)
    return slots[0].tag;
  if (slots[1].tag != kNoTag && slots[1].look == look) {
    std::swap(slots[0], slots[1]);
    return slots[0].tag;
  }
  std::string declarations = styleDeclarations(look);
  const auto [style, added] = m_styleByDeclarations.emplace(declarations, static_cast<int>(m_styles.size()));
  if (added)
    m_styles.push_back(std::move(declarations));
  std::string tag = "<td class=\"c" + std::to_string(style->second) + "\"";
  if (!look.wordWrap)
    tag += " nowrap=\"nowrap\"";
  tag += widthAttribute(column, look.form) + ">";
  const auto [known, fresh] = m_tagNumbers.emplace(tag, static_cast<std::uint32_t>(m_tags.size()));
  if (fresh)
    m_tags.push_back(std::move(tag));
  slots[1] = slots[0];
  slots[0] = {look, known->second};
  return known->second;
}

// Declarations are joined with ';' in a fixed order. For example, a bold 8 pt Tahoma cell,
// left-aligned at the top, with clNone background and text colour, gives
// 'font-size:8pt;font-weight: bold;font-family: Tahoma;vertical-align: top'.
std::string THTMLWriter::styleDeclarations(const CellLook& look) const {
  std::string d;
  auto add = [&d](std::string_view declaration) {
    if (!d.empty())
      d.push_back(';');
    d.append(declaration);
  };
  const FontSpec& font = *look.font;
  // clNone writes no colour declaration at all.
  if (m_settings.SaveColor && look.background != clNone)
    add("background-color: #" + ColorToHTMLHex(ColorToRGB(look.background)));
  if (m_settings.SaveColor && font.color != clNone)
    add("color: #" + ColorToHTMLHex(ColorToRGB(font.color)));
  add("font-size:" + std::to_string(font.size) + "pt");
  if (font.italic())
    add("font-style: italic");
  if (font.bold())
    add("font-weight: bold");
  // The font name is written unquoted.
  add("font-family: " + utf8::sanitized(font.name));
  if (look.alignment == taRightJustify)
    add("text-align: right");
  else if (look.alignment == taCenter)
    add("text-align: center");
  // Any vertical alignment other than top or centre is written as bottom.
  add(look.vAlignment == vtaTop ? "vertical-align: top"
                                : (look.vAlignment == vtaCenter ? "vertical-align: middle" : "vertical-align: bottom"));
  return d;
}

// Example: with m_firstCol 1, the header cell at written column 0 takes ColWidths[1].
std::string THTMLWriter::widthAttribute(std::size_t column, Form form) const {
  const std::vector<int>& widths = m_settings.ColWidths;
  // Header cells index the widths by grid column, body cells (without a header row) by
  // written column.
  std::size_t index = column;
  if (form == Form::Header)
    index = column + static_cast<std::size_t>(m_firstCol);
  else if (m_headerRow)
    return {};
  return index < widths.size() ? " width=" + std::to_string(widths[index]) : std::string();
}

// A text that goes into the cell as it is: ASCII text without markup characters, controls
// or leading blank, not shown as a link.
bool THTMLWriter::plainText(std::string_view text, TCellKind kind, Form form) const {
  // Non-text kinds, empty text, a leading blank, or link display always take the careful path;
  // there, an empty text becomes "&nbsp;".
  if (kind != ckText || text.empty() || text.front() == ' ' || m_urlShow)
    return false;
  const bool nonBreaking = form == Form::Body && m_settings.NonBreakingText;
  return nonBreaking ? !m_escapeBlanks.foundIn(text) : !m_escape.foundIn(text);
}

void THTMLWriter::appendCellBody(std::string& out, std::string_view text, TCellKind kind, Form form) const {
  // A text becomes a link only if it has no closing tag and contains "://" or "mailto:"; other
  // texts go to appendContent even with URLShow set.
  const bool linkable = m_grid.URLSettings().URLShow && text.find("</") == std::string_view::npos &&
                        (text.find("://") != std::string_view::npos || text.find("mailto:") != std::string_view::npos);
  if (linkable) {
    appendLink(out, text, kind, form);
    return;
  }
  const std::size_t start = out.size();
  appendContent(out, text, kind, form);
  const std::string_view content = std::string_view(out).substr(start);
  // For example, "   " in a body cell becomes "&nbsp;", while in a header cell it stays as three
  // blanks.
  if (content.empty() || (form == Form::Body && onlyBlanks(content))) {
    out.resize(start);
    out.append("&nbsp;");
  }
}

// A cell text as a link to itself; the shown text is the whole text (URLFull) or what
// follows the scheme, at most 255 characters.
void THTMLWriter::appendLink(std::string& out, std::string_view text, TCellKind kind, Form form) const {
  const std::string clean = utf8::sanitized(text);
  std::string_view shown = clean;
  if (!m_grid.URLSettings().URLFull) {
    const std::size_t scheme = clean.find("://");
    shown = scheme != std::string::npos ? shown.substr(scheme + 3) : shown.substr(clean.find("mailto:") + 7);
    // The limit counts code points, not bytes, so no UTF-8 sequence is cut.
    shown = utf8::leadingCodePoints(shown, 255);
  }
  out.append("<a href=\"");
  // The href is escaped as a header-form text cell, so entities and "&nbsp;" never enter the URL.
  appendContent(out, clean, ckText, Form::Header);
  out.append("\">");
  appendContent(out, shown, kind, form);
  out.append("</a>");
}

// Markup cells are not escaped: only CR becomes "<br>", and other bytes pass unless they are not
// document characters. Entities and "&nbsp;" apply only to body text cells.
void THTMLWriter::appendContent(std::string& out, std::string_view text, TCellKind kind, Form form) const {
  const bool escape = kind != ckMarkup;
  const bool body = form == Form::Body && escape;
  const bool entities = body && m_settings.ConvertSpecialChars;
  const bool nonBreaking = body && m_settings.NonBreakingText;
  const bool special = escape ? (nonBreaking ? m_escapeBlanks.foundIn(text) : m_escape.foundIn(text))
                              : m_markup.foundIn(text);
  const bool plain = !special;
  // When the scanner finds nothing, the text is appended at once without the per-character loop.
  if (plain) {
    out.append(text);
    return;
  }
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text.front());
    // ASCII bytes are handled one at a time; multi-byte sequences go through the decoder below.
    if (c < 0x80) {
      text.remove_prefix(1);
      if (c == '\r') {
        out.append("<br>");
        // In a cell's text a CR LF pair is one line break, and a lone LF one too (in
        // markup an LF is the markup's own white space).
        if (escape && !text.empty() && text.front() == '\n')
          text.remove_prefix(1);
      } else if (escape && c == '\n')
        out.append("<br>");
      else if (escape && (c == '&' || c == '<' || c == '>' || c == '"'))
        AppendHTMLEscaped(out, std::string_view(reinterpret_cast<const char*>(&c), 1));
      else if (nonBreaking && c == ' ')
        out.append("&nbsp;");
      else if (!isDocumentChar(c))
        out.append(utf8::kReplacementChar);
      else
        out.push_back(static_cast<char>(c));
      continue;
    }
    // An invalid sequence writes one U+FFFD, and the loop moves on by step.length bytes.
    const utf8::Step step = utf8::decode(text);
    // For example, with ConvertSpecialChars a valid 'é' in a body text cell becomes "&eacute;".
    const char* name = entities && step.valid ? entityName(step.codePoint) : nullptr;
    if (name)
      out.append("&").append(name).append(";");
    else if (!step.valid || !isDocumentChar(step.codePoint))
      out.append(utf8::kReplacementChar);
    else
      out.append(text.substr(0, step.length));
    text.remove_prefix(step.length);
  }
}

} // namespace foliant
