#pragma once
// How the delimited writer writes one cell: quoting, empty cells and line breaks.

#include "gridout/CellScan.h"
#include "gridout/TGridSaveOptions.h"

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

// The cell as written, step by step:
// 1. the text made well-formed UTF-8 (U+FFFD for bytes that are not), every double quote
//    doubled, and with OemConvert the OEM round trip;
// 2. with QuoteAllCells, or when it holds a double quote but not the delimiter: quoted;
// 3. still empty: "^" with CaretEscapes, else two double quotes with EmptyCellQuotes;
// 4. holding the delimiter, a CR or an LF: with CaretEscapes CR becomes "~" and LF goes;
//    otherwise, if not quoted yet, each CR LF becomes character 11 and the text is quoted;
//    if quoted already, each CR LF becomes LF.
// So a line break never splits a record, and every quoted cell reads back unchanged
// except for its CR LF pairs.
std::string EncodeDelimitedCell(std::string_view text, const TDelimitedCellRules& rules);

// Appends cells as EncodeDelimitedCell gives them, in one pass for the usual cell.
class TDelimitedCellWriter {
public:
  explicit TDelimitedCellWriter(TDelimitedCellRules rules);

  void Append(std::string& out, std::string_view text) const {
    // The usual cell (nothing to quote, no line break, plain ASCII) goes as it is.
    if (m_onePass && !text.empty() && !m_rules.QuoteAllCells && !m_special.foundIn(text))
      out.append(text);
    else
      appendCarefully(out, text);
  }
  [[nodiscard]] const TDelimitedCellRules& Rules() const { return m_rules; }

private:
  void appendCarefully(std::string& out, std::string_view text) const;

  TDelimitedCellRules m_rules;
  bool m_onePass; // a plain one-byte delimiter, no caret escapes, no OEM round trip
  TByteScan<2> m_special; // quote, delimiter, control characters (CR, LF), non-ASCII
};

} // namespace foliant
