// Cell references of formula texts: A1, $A$1, A1:B2, A:C, 1:3 and their 3-D forms on a
// sheet or a range of sheets (Sheet1!A1, 'My sheet'!A1:B2, Sheet1:Sheet3!A1).

#include "xlsAdapter/formula/ParseString.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsUnicode.h"
#include "xlsAdapter/formula/FormulaChars.h"

namespace foliant {
namespace {

constexpr std::int32_t kRowCount = 65536;
constexpr std::int32_t kColumnCount = 256;

using namespace formula_chars;

bool InSheet(std::int32_t row, std::int32_t column) {
  return row >= 1 && row <= kRowCount && column >= 1 && column <= kColumnCount;
}

std::uint16_t RowWord(std::int32_t row) { return static_cast<std::uint16_t>(row - 1); }

// The column in bits 0-7; bit 15 for a relative row, bit 14 for a relative column.
std::uint16_t ColumnWord(std::int32_t column, bool rowAbsolute, bool columnAbsolute, bool forceAbsolute) {
  std::uint16_t word = static_cast<std::uint16_t>((column - 1) & 0xFF);
  if (!forceAbsolute) {
    word |= rowAbsolute ? 0 : kRowRelative;
    word |= columnAbsolute ? 0 : kColumnRelative;
  }
  return word;
}

} // namespace

// An optional "$", letters (while the column is below 257), an optional "$", digits (while
// the row is below 65537). A "$" without letters after it belongs to the row.
TParseString::TCellPart TParseString::GetColRow() {
  TCellPart part;
  if (PeekChar() == '$') {
    part.ColumnAbsolute = true;
    NextChar();
  }
  while (IsAsciiLetter(PeekChar()) && part.Column < kColumnCount + 1) {
    part.Column = part.Column * 26 + ((PeekChar() & ~0x20) - 'A' + 1);
    NextChar();
  }
  part.LettersMissing = part.Column == 0;
  if (part.ColumnAbsolute && part.LettersMissing) {
    part.ColumnAbsolute = false;
    part.RowAbsolute = true;
  } else if (PeekChar() == '$') {
    part.RowAbsolute = true;
    NextChar();
  }
  while (IsDigit(PeekChar()) && part.Row < kRowCount + 1) {
    part.Row = part.Row * 10 + (PeekChar() - '0');
    part.DigitsMissing = false;
    NextChar();
  }
  return part;
}

// The reference probe: A1, $A$1, A1:B2, A:C, 1:3; A or 12 alone are no reference.
bool TParseString::GetRef() {
  const std::size_t saved = m_parsePos;
  (void)SkipWhiteSpace();
  TCellPart first = GetColRow();
  if (!(first.LettersMissing || first.DigitsMissing || InSheet(first.Row, first.Column))) {
    RestorePos(saved);
    return false;
  }
  if (PeekChar() == ':') {
    TCellPart last;
    if (GetSecondAreaPart(first, last)) {
      EmitArea(first, last);
      return true;
    }
  }
  if (first.LettersMissing || first.DigitsMissing) {
    RestorePos(saved);
    return false;
  }
  EmitReference(first);
  return true;
}

// ":" and the second cell part. Parts without letters make whole rows, parts without
// digits whole columns. Both corners must then lie in the sheet; otherwise ParsePos goes
// back to the ":" and no area is read.
bool TParseString::GetSecondAreaPart(TCellPart& first, TCellPart& second) {
  const std::size_t colon = m_parsePos;
  NextChar();
  second = GetColRow();
  TCellPart from = first;
  if (from.LettersMissing && second.LettersMissing) {
    from.Column = 1;
    second.Column = kColumnCount;
  }
  if (from.DigitsMissing && second.DigitsMissing) {
    from.Row = 1;
    second.Row = kRowCount;
  }
  // A part with neither letters nor digits ("=:A") is no corner at all.
  const bool empty = (first.LettersMissing && first.DigitsMissing) || (second.LettersMissing && second.DigitsMissing);
  if (empty || !InSheet(from.Row, from.Column) || !InSheet(second.Row, second.Column)) {
    m_parsePos = colon;
    return false;
  }
  first = from;
  return true;
}

std::int32_t TParseString::ExternSheetFor(std::u16string_view sheets) {
  const std::size_t colon = sheets.find(u':');
  const std::u16string_view firstName = sheets.substr(0, colon);
  const std::u16string_view lastName = colon == std::u16string_view::npos ? firstName : sheets.substr(colon + 1);
  std::int32_t firstSheet = -1;
  std::int32_t lastSheet = -1;
  if (!CellList().FindSheet(firstName, firstSheet)) {
    RaiseXls(TXlsMessage::InvalidSheet, {Utf16ToUtf8(firstName)});
  }
  if (!CellList().FindSheet(lastName, lastSheet)) {
    RaiseXls(TXlsMessage::InvalidSheet, {Utf16ToUtf8(lastName)});
  }
  return CellList().AddExternSheet(firstSheet, lastSheet);
}

// After "!": a cell or an area of the sheet (or sheet range) Sheets.
void TParseString::SheetReference(const std::u16string& sheets) {
  const std::int32_t externSheet = ExternSheetFor(sheets);
  std::size_t nameEnd = m_parsePos;
  while (nameEnd <= m_fw.size() && IsNameChar(m_fw[nameEnd - 1])) {
    ++nameEnd;
  }
  const std::string textAfter = Utf16ToUtf8(std::u16string_view(m_fw).substr(m_parsePos - 1, nameEnd - m_parsePos));
  TCellPart first = GetColRow();
  const int next = PeekChar();
  const bool nameFollows = next == '_' || next == '\\' || IsLetter(next);
  if ((first.Row <= 0 && first.Column < 1) || first.Row > kRowCount || first.Column > kColumnCount || nameFollows) {
    RaiseXls(TXlsMessage::ExternalNamesNotSupported, {textAfter});
  }
  const bool partial = first.LettersMissing || first.DigitsMissing;
  if ((!partial && (first.Row == 0 || first.Column == 0)) || (partial && next != ':')) {
    RaiseUnexpectedIdentifier(std::to_string(first.Row) + ", " + std::to_string(first.Column));
  }
  if (next == ':') {
    TCellPart last;
    if (GetSecondAreaPart(first, last)) {
      EmitArea3d(externSheet, first, last, false);
      return;
    }
    if (partial) {
      RaiseUnexpectedIdentifier(std::to_string(first.Row) + ", " + std::to_string(first.Column));
    }
  }
  EmitReference3d(externSheet, first, false);
}

void TParseString::EmitReference(const TCellPart& cell) {
  if (m_force3D) {
    EmitReference3d(ExternSheetFor(m_defaultSheet), cell, true);
    return;
  }
  TRecordData token{ptgRef};
  AppendWord(token, RowWord(cell.Row));
  AppendWord(token, ColumnWord(cell.Column, cell.RowAbsolute, cell.ColumnAbsolute, false));
  AddParsed(token);
}

void TParseString::EmitArea(const TCellPart& first, const TCellPart& last) {
  if (m_force3D) {
    EmitArea3d(ExternSheetFor(m_defaultSheet), first, last, true);
    return;
  }
  TRecordData token{ptgArea};
  AppendWord(token, RowWord(first.Row));
  AppendWord(token, RowWord(last.Row));
  AppendWord(token, ColumnWord(first.Column, first.RowAbsolute, first.ColumnAbsolute, false));
  AppendWord(token, ColumnWord(last.Column, last.RowAbsolute, last.ColumnAbsolute, false));
  AddParsed(token);
}

void TParseString::EmitReference3d(std::int32_t externSheet, const TCellPart& cell, bool absolute) {
  TRecordData token{ptgRef3d};
  AppendWord(token, static_cast<std::uint16_t>(externSheet));
  AppendWord(token, RowWord(cell.Row));
  AppendWord(token, ColumnWord(cell.Column, cell.RowAbsolute, cell.ColumnAbsolute, absolute));
  AddParsed(token);
}

void TParseString::EmitArea3d(std::int32_t externSheet, const TCellPart& first, const TCellPart& last, bool absolute) {
  TRecordData token{ptgArea3d};
  AppendWord(token, static_cast<std::uint16_t>(externSheet));
  AppendWord(token, RowWord(first.Row));
  AppendWord(token, RowWord(last.Row));
  AppendWord(token, ColumnWord(first.Column, first.RowAbsolute, first.ColumnAbsolute, absolute));
  AppendWord(token, ColumnWord(last.Column, last.RowAbsolute, last.ColumnAbsolute, absolute));
  AddParsed(token);
}

} // namespace foliant
