/*
 * Writes one cell of a delimited file. EncodeDelimitedCell applies every rule with whole-string
 * steps. TDelimitedCellWriter takes a one-pass route when the rules allow it: one ASCII delimiter,
 * no caret escapes and no OEM round trip. There, a cell with no special byte is copied as it is,
 * and appendSpecial ORs a byte-class table, built in the constructor, to settle quoting in one
 * scan. Any other rules fall back to EncodeDelimitedCell through appendCarefully.
 */
#include "gridout/DelimitedCell.h"

#include "gridout/CellText.h"
#include "gridout/OemText.h"
#include "platform/base/Utf8.h"

#include <cstring>
#include <utility>

namespace foliant {
namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A delimiter the one-pass path can look for byte by byte.
bool isPlainDelimiter(std::string_view delimiter) {
  if (delimiter.size() != 1)
    return false;
  const char d = delimiter[0];
  // Quote, CR and LF already have their own byte classes, and bytes from 0x80 up belong to
  // multi-byte UTF-8 sequences.
  return d != '"' && d != '\r' && d != '\n' && static_cast<unsigned char>(d) < 0x80;
}

// The doubled-quote text with each CR LF pair made one LF.
void appendQuotedBody(std::string& out, std::string_view text) {
  std::size_t run = 0; // start of the bytes not yet copied
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      out.append(text.data() + run, i + 1 - run);
      out.push_back('"');
      run = i + 1;
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out.append(text.data() + run, i - run);
      run = i + 1;
    }
  }
  out.append(text.data() + run, text.size() - run);
}

// Bits of TDelimitedCellWriter's byte classes.
constexpr std::uint8_t kHasQuote = 1, kHasDelimiter = 2, kHasCR = 4, kHasLF = 8, kHasHigh = 16;

} // namespace

TDelimitedCellRules TDelimitedCellRules::FromOptions(const TGridSaveOptions& options) {
  TDelimitedCellRules rules;
  rules.Delimiter.clear();
  // The option is a code point stored as its UTF-8 bytes, so a non-ASCII delimiter is several
  // bytes long and turns the one-pass route off.
  utf8::append(rules.Delimiter, options.Delimiter == 0 ? U',' : options.Delimiter);
  rules.QuoteAllCells = options.QuoteAllCells;
  rules.EmptyCellQuotes = options.EmptyCellQuotes;
  rules.CaretEscapes = options.CaretEscapes;
  rules.OemConvert = options.OemConvert;
  return rules;
}

std::string EncodeDelimitedCell(std::string_view text, const TDelimitedCellRules& rules) {
  std::string s = DoubleQuoteChars(utf8::sanitized(text));
  if (rules.OemConvert)
    s = ToOEMText(s);
  bool quoted = false;
  const bool guarded = OpensAsFormula(s);
  if (guarded)
    s.insert(s.begin(), '\'');
  // A text holding both a quote and the delimiter is quoted by the last step instead.
  if (rules.QuoteAllCells || guarded || (!contains(s, rules.Delimiter) && contains(s, "\""))) {
    s = '"' + s + '"';
    quoted = true;
  }
  // This is reached empty only without QuoteAllCells, since quoting has already made an empty text
  // into two quotes.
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
      s = '"' + StripCRFromCRLF(s) + '"';
    else
      s = StripCRFromCRLF(s);
  }
  return s;
}

TDelimitedCellWriter::TDelimitedCellWriter(TDelimitedCellRules rules)
    : m_rules(std::move(rules)),
      m_onePass(!m_rules.OemConvert && !m_rules.CaretEscapes && isPlainDelimiter(m_rules.Delimiter)),
      m_special({'"', static_cast<unsigned char>(m_rules.Delimiter.empty() ? ',' : m_rules.Delimiter[0])}, true, true) {
  for (std::size_t b = 0x80; b < m_byteClass.size(); ++b)
    m_byteClass[b] = kHasHigh;
  // Each class is one bit, so ORing the classes of a cell's bytes tells which kinds of byte it
  // holds.
  m_byteClass['\r'] = kHasCR;
  m_byteClass['\n'] = kHasLF;
  m_byteClass['"'] = kHasQuote;
  if (m_onePass)
    m_byteClass[static_cast<unsigned char>(m_rules.Delimiter[0])] = kHasDelimiter;
}

void TDelimitedCellWriter::appendCarefully(std::string& out, std::string_view text) const {
  if (!m_onePass) {
    out.append(EncodeDelimitedCell(text, m_rules));
    return;
  }
  if (!m_special.foundIn(text) && !OpensAsFormula(text)) {
    // With QuoteAllCells an empty text falls through and is written as two quotes, as
    // EncodeDelimitedCell writes it.
    if (text.empty() && !m_rules.QuoteAllCells) {
      if (m_rules.EmptyCellQuotes)
        out.append("\"\"");
      return;
    }
    if (m_rules.QuoteAllCells)
      out.push_back('"');
    out.append(text);
    if (m_rules.QuoteAllCells)
      out.push_back('"');
    return;
  }
  appendSpecial(out, text);
}

void TDelimitedCellWriter::appendSpecial(std::string& out, std::string_view text) const {
  unsigned has = 0;
  for (const char c : text)
    has |= m_byteClass[static_cast<unsigned char>(c)];
  // The replaced text goes back through Append, so it gets every check again.
  if ((has & kHasHigh) && !utf8::isValid(text)) {
    Append(out, utf8::sanitized(text));
    return;
  }
  const bool hasQuote = (has & kHasQuote) != 0;
  const bool hasDelimiter = (has & kHasDelimiter) != 0;
  const bool hasCR = (has & kHasCR) != 0;
  const bool guarded = OpensAsFormula(text);
  // For example, he said "hi" has a quote but no delimiter, so it comes out as "he said ""hi""".
  const bool quoted = m_rules.QuoteAllCells || guarded || (hasQuote && !hasDelimiter);
  const bool broken = hasDelimiter || hasCR || (has & kHasLF) != 0;
  if (!quoted && !broken) {
    out.append(text);
    return;
  }
  out.push_back('"');
  // The apostrophe goes inside the quotes, which are the bytes EncodeDelimitedCell gives by
  // inserting it before quoting.
  if (guarded)
    out.push_back('\'');
  if (hasQuote || hasCR)
    appendQuotedBody(out, text);
  else
    out.append(text); // the usual quoted cell: the delimiter inside, nothing to change
  out.push_back('"');
}

} // namespace foliant
