#include "gridout/DelimitedCell.h"

#include "gridout/CellScan.h"
#include "gridout/CellText.h"
#include "gridout/OemText.h"
#include "gridout/Utf8Text.h"

namespace foliant {
namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A delimiter the one-pass path can look for byte by byte.
bool isPlainDelimiter(std::string_view delimiter) {
  if (delimiter.size() != 1)
    return false;
  const char d = delimiter[0];
  return d != '"' && d != '\r' && d != '\n' && static_cast<unsigned char>(d) < 0x80;
}

// The doubled-quote text with its CR LF pairs replaced by `pairBy` (0: keep the LF only).
void appendQuotedBody(std::string& out, std::string_view text, char pairBy) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      out.append("\"\"");
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      if (pairBy) {
        out.push_back(pairBy);
        ++i;
      }
    } else {
      out.push_back(c);
    }
  }
}

} // namespace

TDelimitedCellRules TDelimitedCellRules::FromOptions(const TGridSaveOptions& options) {
  TDelimitedCellRules rules;
  rules.Delimiter.clear();
  appendUtf8(rules.Delimiter, options.Delimiter == 0 ? U',' : options.Delimiter);
  rules.QuoteAllCells = options.QuoteAllCells;
  rules.EmptyCellQuotes = options.EmptyCellQuotes;
  rules.CaretEscapes = options.CaretEscapes;
  rules.OemConvert = options.OemConvert;
  return rules;
}

std::string EncodeDelimitedCell(std::string_view text, const TDelimitedCellRules& rules) {
  std::string s = DoubleQuoteChars(sanitizeUtf8(text));
  if (rules.OemConvert)
    s = ToOEMText(s);
  bool quoted = false;
  if (rules.QuoteAllCells || (!contains(s, rules.Delimiter) && contains(s, "\""))) {
    s = '"' + s + '"';
    quoted = true;
  }
  if (s.empty()) {
    if (rules.CaretEscapes)
      s = "^";
    else if (rules.EmptyCellQuotes)
      s = "\"\"";
  }
  if (contains(s, rules.Delimiter) || HasLineBreak(s)) {
    if (rules.CaretEscapes)
      s = CRToTilde(s);
    else if (!quoted)
      s = QuoteMultilineCell(s);
    else
      s = StripCRFromCRLF(s);
  }
  return s;
}

void AppendDelimitedCell(std::string& out, std::string_view text, const TDelimitedCellRules& rules) {
  if (rules.OemConvert || rules.CaretEscapes || !isPlainDelimiter(rules.Delimiter)) {
    out.append(EncodeDelimitedCell(text, rules));
    return;
  }
  const char delimiter = rules.Delimiter[0];
  TByteScan scan;
  scan.bytes = {'"', static_cast<unsigned char>(delimiter), '\r', '\n'};
  scan.count = 4;
  scan.highBit = true;
  if (!scan.foundIn(text)) {
    if (text.empty() && !rules.QuoteAllCells) {
      if (rules.EmptyCellQuotes)
        out.append("\"\"");
      return;
    }
    if (rules.QuoteAllCells)
      out.push_back('"');
    out.append(text);
    if (rules.QuoteAllCells)
      out.push_back('"');
    return;
  }
  if (!isAscii(text) && !isValidUtf8(text)) {
    AppendDelimitedCell(out, sanitizeUtf8(text), rules);
    return;
  }
  bool hasQuote = false, hasDelimiter = false, hasBreak = false;
  for (const char c : text) {
    hasQuote |= c == '"';
    hasDelimiter |= c == delimiter;
    hasBreak |= c == '\r' || c == '\n';
  }
  const bool quoted = rules.QuoteAllCells || (hasQuote && !hasDelimiter);
  const bool broken = hasDelimiter || hasBreak;
  if (!quoted && !broken) {
    out.append(text);
    return;
  }
  out.push_back('"');
  appendQuotedBody(out, text, quoted ? '\0' : '\v');
  out.push_back('"');
}

} // namespace foliant
