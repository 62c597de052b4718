/*
 * Copies the body of another RTF document into a target document so that it reads with the
 * target's header. Translate walks the text once. A backslash goes to scanBackslash, which keeps
 * Unicode and code-page characters, escapes and the listed formatting words, maps font and colour
 * numbers into the target's tables through TranslateControlWord, and drops other words.
 * scanGroupStart drops whole groups that hold no body text. m_depth makes unmatched closes vanish
 * and closes groups left open, and the emit methods share m_afterWord to place a blank only where
 * text would join a word.
 */
#include "rtf/RTFBodyMerger.h"

#include "rtf/RTFText.h"

#include "platform/base/HexDigits.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace foliant {
namespace {

// The formatting words a merged body keeps as they are ("\pard" only outside a table).
constexpr std::array<std::string_view, 28> kKeptWords = {
    "\\ql",      "\\qc",        "\\qr",       "\\par",    "\\tab",  "\\b",     "\\b0",    "\\i",
    "\\i0",      "\\ul",        "\\ulnone",   "\\highlight0", "\\strike", "\\strike0", "\\ltrpar", "\\pntext",
    "\\pnlvlblt", "\\pnindent0", "\\pntxtb",  "\\'B7",    "\\*",    "\\pn",    "\\up0",   "\\dn4",
    "\\up4",     "\\page",      "\\li720",    "\\fi-720"};

// Groups whose content is not text of the body: the header's tables, document information,
// pictures and objects, running headers and footers, field instructions.
constexpr std::array<std::string_view, 24> kSkippedDestinations = {
    "pict",     "object",   "fonttbl", "colortbl", "stylesheet", "info",     "header",   "headerl",
    "headerr",  "headerf",  "footer",  "footerl",  "footerr",    "footerf",  "listtable", "listoverridetable",
    "revtbl",   "rsidtbl",  "filetbl", "generator", "xmlnstbl",  "themedata", "latentstyles", "fldinst"};

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return hexDigitValue(c) >= 0; }

bool isKeptWord(std::string_view word) {
  return std::find(kKeptWords.begin(), kKeptWords.end(), word) != kKeptWords.end();
}

// The letters after the backslash; for "\fs24" this is "fs".
std::string_view lettersOf(std::string_view word) {
  std::size_t end = 1;
  while (end < word.size() && isLetter(word[end]))
    ++end;
  return word.substr(1, end - 1);
}

// The signed number after a control word's letters; `present` tells whether it has one.
long parameterOf(std::string_view word, bool& present) {
  std::size_t at = 1 + lettersOf(word).size();
  const bool negative = at < word.size() && word[at] == '-';
  if (negative)
    ++at;
  present = at < word.size();
  long value = 0;
  for (; at < word.size(); ++at)
    value = std::min(value * 10 + (word[at] - '0'), 100000000L);
  return negative ? -value : value;
}

} // namespace

RTFBodyMerger::RTFBodyMerger(const TFontTable& sourceFonts, const TColorTable& sourceColors, TRTFHeader& target,
                             bool inTable)
    : m_sourceFonts(sourceFonts), m_sourceColors(sourceColors), m_target(target), m_inTable(inTable) {}

std::string RTFBodyMerger::TranslateControlWord(std::string_view word) {
  // In RTF, \pard resets paragraph properties, so it is dropped inside a table and kept elsewhere.
  if (word == "\\pard")
    return m_inTable ? std::string() : std::string(word);
  if (isKeptWord(word))
    return std::string(word);
  // Name and number split at the first digit, and a word without digits keeps number 0. Example:
  // "\fi-360" splits into "\fi-" and 360, while the listed "\fi-720" was already kept above.
  const std::size_t digits = word.find_first_of("0123456789");
  const std::string_view name = word.substr(0, digits);
  long number = 0;
  if (digits != std::string_view::npos) {
    for (std::size_t i = digits; i < word.size(); ++i) {
      if (!isDigit(word[i]))
        return {};
      number = std::min(number * 10 + (word[i] - '0'), 100000000L);
    }
  }
  // Colour numbers index the source table, and the RGB found there is looked up in the target's
  // table, so "\cf3" gets the target's index for the same colour. A number past the source table
  // drops the word.
  if (name == "\\cf" || name == "\\highlight") {
    if (number >= m_sourceColors.Count())
      return {};
    const TColor rgb = m_sourceColors.Entry(static_cast<int>(number));
    return std::string(name) + std::to_string(m_target.ColorTable().GetIndex(rgb));
  }
  // \f is replaced by the target font table's code for the face, and \pnf by the index IndexAdding
  // gives for it.
  if (name == "\\f" || name == "\\pnf") {
    if (number >= m_sourceFonts.Count())
      return {};
    const std::string& face = m_sourceFonts.FaceName(static_cast<int>(number));
    if (name == "\\f")
      return m_target.FontTable().GetCode(face);
    return "\\pnf" + std::to_string(m_target.FontTable().IndexAdding(face));
  }
  if (name == "\\fs" || name == "\\li" || name == "\\fi-")
    return std::string(name) + std::to_string(number);
  // Any other word is dropped; emitWord writes nothing for an empty string.
  return {};
}

std::string RTFBodyMerger::Translate(std::string_view body) {
  m_in = body;
  m_pos = 0;
  m_out.clear();
  m_depth = 0;
  m_afterWord = false;
  while (m_pos < m_in.size()) {
    const char c = m_in[m_pos];
    if (c == '\\') {
      scanBackslash();
    } else if (c == '{') {
      scanGroupStart();
    } else if (c == '}') {
      ++m_pos;
      // A close without its open would end the document's own group early.
      if (m_depth > 0) {
        --m_depth;
        emitSymbol("}");
      }
    } else if (c == '\t') {
      ++m_pos;
      emitWord("\\tab");
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      ++m_pos; // raw line ends carry no meaning in RTF
    } else {
      emitText(utf8::next(m_in, m_pos, kRTFTextReplacement));
    }
  }
  // Groups still open at the end are closed so the output's braces balance.
  for (; m_depth > 0; --m_depth)
    emitSymbol("}");
  return m_out;
}

std::string_view RTFBodyMerger::readControlWord(std::size_t at, bool consumeBlank, std::size_t& end) const {
  // Reads letters, then a "-" only when a digit follows, then digits. The returned word never
  // holds the delimiting blank, while `end` may step past it.
  std::size_t p = at + 1;
  while (p < m_in.size() && isLetter(m_in[p]))
    ++p;
  if (p + 1 < m_in.size() && m_in[p] == '-' && isDigit(m_in[p + 1]))
    ++p;
  while (p < m_in.size() && isDigit(m_in[p]))
    ++p;
  end = p;
  if (consumeBlank && end < m_in.size() && m_in[end] == ' ')
    ++end; // the blank only ends the word
  return m_in.substr(at, p - at);
}

void RTFBodyMerger::scanBackslash() {
  if (m_pos + 1 >= m_in.size()) {
    ++m_pos;
    return;
  }
  const char next = m_in[m_pos + 1];
  if (isLetter(next)) {
    std::size_t end = 0;
    const std::string_view word = readControlWord(m_pos, true, end);
    m_pos = end;
    const std::string_view letters = lettersOf(word);
    bool hasNumber = false;
    const long number = parameterOf(word, hasNumber);
    if (letters == "u" && hasNumber) {
      // A Unicode character: kept, with our own fallback in place of the foreign one.
      AppendRTFUnicodeUnit(m_out, static_cast<char16_t>(number & 0xFFFF));
      m_afterWord = false;
      skipFallbackCharacters();
    } else if (letters == "uc" && hasNumber) {
      m_unicodeFallback = static_cast<int>(std::clamp(number, 0L, 16L));
    } else {
      emitWord(TranslateControlWord(word));
    }
    return;
  }
  switch (next) {
  case '\'':
    // A character in the document's code page: kept as it is.
    if (m_pos + 3 < m_in.size() && isHexDigit(m_in[m_pos + 2]) && isHexDigit(m_in[m_pos + 3])) {
      emitSymbol(m_in.substr(m_pos, 4));
      m_pos += 4;
    } else {
      // A malformed "\'" drops only the backslash and quote.
      m_pos += 2;
    }
    return;
  case '\\':
  case '{':
  case '}':
  case '~':
  case '_':
  case '-':
  case '*':
    emitSymbol(m_in.substr(m_pos, 2));
    m_pos += 2;
    return;
  case '\r':
  case '\n':
    // A backslash before a line end is a paragraph mark. For "\\\r\n" only the "\r" is stepped
    // over here; the main loop then drops the "\n".
    emitWord("\\par");
    m_pos += 2;
    return;
  default:
    // Any other escaped symbol is dropped together with its whole UTF-8 character.
    ++m_pos;
    (void)utf8::next(m_in, m_pos, kRTFTextReplacement);
    return;
  }
}

void RTFBodyMerger::scanGroupStart() {
  std::size_t p = m_pos + 1;
  // The group is judged by its first control word after an optional "\*" and line ends. Example:
  // "{\fonttbl ...}" is skipped, "{\*\pn ...}" stays because "\pn" is kept, and "{\*\pnseclvl1
  // ...}" goes.
  const bool ignorable = m_in.substr(p, 2) == "\\*";
  if (ignorable)
    p += 2;
  while (p < m_in.size() && (m_in[p] == '\r' || m_in[p] == '\n'))
    ++p;
  if (p + 1 < m_in.size() && m_in[p] == '\\' && isLetter(m_in[p + 1])) {
    std::size_t end = 0;
    const std::string_view word = readControlWord(p, false, end);
    const std::string_view letters = lettersOf(word);
    const bool textless = std::find(kSkippedDestinations.begin(), kSkippedDestinations.end(), letters) !=
                          kSkippedDestinations.end();
    if (textless || (ignorable && !isKeptWord(word))) {
      skipGroup();
      return;
    }
  }
  ++m_pos;
  ++m_depth;
  emitSymbol("{");
}

void RTFBodyMerger::skipGroup() {
  // Starts at the group's "{" with depth 0, so that brace lifts depth to 1 and its matching "}"
  // returns. Escaped pairs such as "\}" are stepped over whole, and an unclosed group swallows the
  // rest of the body.
  int depth = 0;
  while (m_pos < m_in.size()) {
    const char c = m_in[m_pos];
    if (c == '\\') {
      m_pos += 2;
      continue;
    }
    ++m_pos;
    if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth == 0) {
      return;
    }
  }
  m_pos = m_in.size();
}

void RTFBodyMerger::skipFallbackCharacters() {
  // A "\'hh", a control word or another escape counts as one character, while line ends count as
  // none. A brace stops the skipping early so the group structure is kept.
  for (int skipped = 0; skipped < m_unicodeFallback && m_pos < m_in.size();) {
    const char c = m_in[m_pos];
    if (c == '{' || c == '}')
      return;
    if (c == '\r' || c == '\n') {
      ++m_pos;
      continue;
    }
    ++skipped;
    if (c != '\\') {
      (void)utf8::next(m_in, m_pos, kRTFTextReplacement);
    } else if (m_pos + 1 < m_in.size() && m_in[m_pos + 1] == '\'') {
      m_pos = std::min(m_pos + 4, m_in.size());
    } else if (m_pos + 1 < m_in.size() && isLetter(m_in[m_pos + 1])) {
      std::size_t end = 0;
      (void)readControlWord(m_pos, true, end);
      m_pos = end;
    } else {
      m_pos = std::min(m_pos + 2, m_in.size());
    }
  }
}

void RTFBodyMerger::emitWord(const std::string& word) {
  if (word.empty())
    return;
  m_out += word;
  m_afterWord = true;
}

void RTFBodyMerger::emitSymbol(std::string_view symbol) {
  m_out += symbol;
  m_afterWord = false;
}

void RTFBodyMerger::emitText(char32_t ch) {
  // The blank ends a preceding control word: without it, "\b" then "x" would read as "\bx", and
  // "\fs24" then "5" as "\fs245".
  if (m_afterWord)
    m_out += ' ';
  AppendRTFCharacter(m_out, ch);
  m_afterWord = false;
}

} // namespace foliant
