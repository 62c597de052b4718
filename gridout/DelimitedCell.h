#pragma once
// How the delimited writer writes one cell: quoting, empty cells and line breaks.

#include "gridout/CellScan.h"
#include "gridout/TGridSaveOptions.h"

#include <array>
#include <cstdint>
#include <cstring>

#include <string>
#include <string_view>

namespace foliant {

struct TDelimitedCellRules {
  std::string Delimiter = ","; // UTF-8
  bool QuoteAllCells = false;
  bool EmptyCellQuotes = true;
  bool CaretEscapes = false;
  bool OemConvert = false;

  // The grid's options; a delimiter of 0 means ",".
  static TDelimitedCellRules FromOptions(const TGridSaveOptions& options);
};

// The first bytes that make a text open as a formula. A table, since the delimited writer
// asks for every cell: one load costs less there than six comparisons.
inline constexpr std::array<bool, 256> kFormulaLeads = [] {
  std::array<bool, 256> leads{};
  for (const char c : {'=', '+', '-', '@', '\t', '\r'})
    leads[static_cast<unsigned char>(c)] = true;
  return leads;
}();

// True for a text that a spreadsheet program opening the file would take for a formula (or,
// for a leading tab or CR, strip and then read as one): it begins with "=", "+", "-", "@",
// a tab or a CR.
inline bool OpensAsFormula(std::string_view text) {
  return !text.empty() && kFormulaLeads[static_cast<unsigned char>(text.front())];
}

// The cell as written, step by step:
// 1. the text made well-formed UTF-8 (U+FFFD for bytes that are not), every double quote
//    doubled, and with OemConvert the OEM round trip;
// 2. a text that OpensAsFormula gets an apostrophe before it and is quoted, so spreadsheet
//    programs show it as text (the usual advice against CSV injection); so is every cell
//    with QuoteAllCells, or one that holds a double quote but not the delimiter;
// 3. still empty: "^" with CaretEscapes, else two double quotes with EmptyCellQuotes;
// 4. holding the delimiter, a CR or an LF: with CaretEscapes CR becomes "~" and LF goes;
//    otherwise each CR LF becomes LF (lone CRs and LFs stay) and the text is quoted, if
//    it is not yet.
// So a line break never splits a record, and every quoted cell reads back unchanged
// except for its CR LF pairs, which read back as the LF a cell's line break is.
std::string EncodeDelimitedCell(std::string_view text, const TDelimitedCellRules& rules);

// Appends cells as EncodeDelimitedCell gives them, in one pass for the usual cell.
class TDelimitedCellWriter {
public:
  explicit TDelimitedCellWriter(TDelimitedCellRules rules);

  void Append(std::string& out, std::string_view text) const {
    if (!m_onePass || text.empty() || m_rules.QuoteAllCells)
      appendCarefully(out, text);
    else if (!m_special.foundIn(text) && !OpensAsFormula(text))
      out.append(text); // the usual cell: nothing to quote, no line break, plain ASCII
    else
      appendSpecial(out, text);
  }
  // Appends `count` cells with the delimiter between them, the same bytes as Append gives
  // cell by cell, written through a pointer: textOf(i) views a piece of `block` (a row's
  // texts back to back; empty texts may view nothing).
  template <class TextOf>
  void AppendRow(std::string& out, std::string_view block, int count, TextOf textOf);
  [[nodiscard]] const TDelimitedCellRules& Rules() const { return m_rules; }

private:
  void appendCarefully(std::string& out, std::string_view text) const;
  // A cell of the one-pass rules that holds a quote, the delimiter, a control character or
  // a byte from 0x80 up, or that OpensAsFormula.
  void appendSpecial(std::string& out, std::string_view text) const;

  TDelimitedCellRules m_rules;
  bool m_onePass; // a plain one-byte delimiter, no caret escapes, no OEM round trip
  TByteScan<2> m_special; // quote, delimiter, control characters (CR, LF), non-ASCII
  // What each byte is to a cell of the one-pass rules (the kHas... bits).
  std::array<std::uint8_t, 256> m_byteClass{};
};

template <class TextOf>
void TDelimitedCellWriter::AppendRow(std::string& out, std::string_view block, int count, TextOf textOf) {
  if (!m_onePass || m_rules.QuoteAllCells) {
    for (int i = 0; i < count; ++i) {
      if (i > 0)
        out.append(m_rules.Delimiter);
      Append(out, textOf(i));
    }
    return;
  }
  const char delimiter = m_rules.Delimiter[0];
  // Room for every cell as it is, its delimiter, an empty cell's two quotes and a 16-byte
  // copy's overrun: written through a pointer, the usual cell costs one copy.
  const std::size_t room = block.size() + 3 * static_cast<std::size_t>(count) + 16;
  const std::size_t start = out.size();
  out.resize(start + room);
  char* w = out.data() + start;
  for (int i = 0; i < count; ++i) {
    const std::string_view text = textOf(i);
    if (i > 0)
      *w++ = delimiter;
    if (text.empty()) {
      if (m_rules.EmptyCellQuotes) {
        w[0] = w[1] = '"';
        w += 2;
      }
      continue;
    }
    if (m_special.foundIn(text, block) || OpensAsFormula(text)) {
      // Quotes, line breaks, non-ASCII or a formula's lead: written through the string, room
      // made again after.
      out.resize(static_cast<std::size_t>(w - out.data()));
      appendSpecial(out, text);
      const std::size_t at = out.size();
      out.resize(at + room);
      w = out.data() + at;
    } else if (text.size() <= 16 && block.data() + block.size() - text.data() >= 16) {
      std::memcpy(w, text.data(), 16); // one move; the bytes past the cell are overwritten next
      w += text.size();
    } else {
      std::memcpy(w, text.data(), text.size());
      w += text.size();
    }
  }
  out.resize(static_cast<std::size_t>(w - out.data()));
}

} // namespace foliant
