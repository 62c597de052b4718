#include "gridout/RtfPlainText.h"

#include "platform/base/CodePages.h"
#include "platform/base/HexDigits.h"
#include "platform/base/Utf8.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <vector>

namespace foliant {
namespace {

// Destinations whose text is not part of the document's text.
constexpr std::array<std::string_view, 22> kSkippedDestinations = {
    "fonttbl",  "colortbl",  "stylesheet", "info",      "pict",       "object",       "header",    "footer",
    "headerl",  "headerr",   "headerf",    "footerl",   "footerr",    "footerf",      "footnote",  "fldinst",
    "listtable", "listoverridetable", "rsidtbl", "themedata", "datastore", "latentstyles"};

// State of one brace group. A nested group starts as a copy of its parent's, so a skipped group
// skips everything nested inside it.
struct Group {
  bool skip = false;
  int unicodeSkip = 1; // characters after \uN that stand in for it (\ucN)
};

class RtfReader {
public:
  // The bottom group is never popped, so group() always has an entry even when the input has more
  // '}' than '{'.
  explicit RtfReader(std::string_view rtf) : m_in(rtf) { m_groups.push_back({}); }

  std::string read() {
    while (m_pos < m_in.size()) {
      const char c = m_in[m_pos++];
      if (c == '{') {
        m_groups.push_back(m_groups.back());
        // A destination is recognised only as the first control word of a group. This flag is set
        // here and cleared by any text, symbol or other control word.
        m_destinationStart = true;
      } else if (c == '}') {
        // An unmatched '}' is ignored instead of emptying the stack.
        if (m_groups.size() > 1)
          m_groups.pop_back();
        m_destinationStart = false;
      } else if (c == '\\') {
        readControl();
      } else if (c != '\r' && c != '\n') {
        m_destinationStart = false;
        emitByte(static_cast<unsigned char>(c));
      }
    }
    // A high surrogate still waiting at the end of the input becomes U+FFFD.
    flushSurrogate();
    return std::move(m_out);
  }

private:
  Group& group() { return m_groups.back(); }

  void readControl() {
    // A backslash at the very end of the input is dropped.
    if (m_pos >= m_in.size())
      return;
    const char c = m_in[m_pos];
    // A non-letter after the backslash is a one-character control symbol.
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++m_pos;
      readSymbol(c);
      return;
    }
    const std::size_t start = m_pos;
    while (m_pos < m_in.size() && std::isalpha(static_cast<unsigned char>(m_in[m_pos])))
      ++m_pos;
    const std::string_view word = m_in.substr(start, m_pos - start);
    bool hasParam = false;
    long param = 0;
    bool negative = false;
    if (m_pos < m_in.size() && m_in[m_pos] == '-') {
      negative = true;
      ++m_pos;
    }
    while (m_pos < m_in.size() && std::isdigit(static_cast<unsigned char>(m_in[m_pos]))) {
      hasParam = true;
      // The cap keeps a long run of digits from overflowing long: once reached, more digits leave
      // the value at 1 << 24.
      param = std::min(param * 10 + (m_in[m_pos] - '0'), 1L << 24);
      ++m_pos;
    }
    if (negative)
      param = -param;
    // One space after a control word is its delimiter and belongs to the word, not to the text.
    if (m_pos < m_in.size() && m_in[m_pos] == ' ')
      ++m_pos;
    readWord(word, hasParam ? param : 0, hasParam);
  }

  void readSymbol(char c) {
    m_destinationStart = false;
    switch (c) {
    case '\\': case '{': case '}': emitByte(static_cast<unsigned char>(c)); break;
    case '~': emitCodePoint(0x00A0); break;
    case '_': emitCodePoint(0x2011); break;
    // \* marks a destination that may be unknown, so its whole group is skipped.
    case '*': group().skip = true; break;
    case '\r': case '\n': emitText("\r\n"); break;
    case '\'': readHexByte(); break;
    default: break; // \- optional hyphen, \| and the like: nothing to show
    }
  }

  void readHexByte() {
    int value = 0;
    // Reads at most two hex digits. With fewer, the value is what was read, e.g. \'4 gives 4.
    for (int i = 0; i < 2 && m_pos < m_in.size(); ++i) {
      const int h = hexDigitValue(m_in[m_pos]);
      if (h < 0)
        break;
      value = value * 16 + h;
      ++m_pos;
    }
    if (consumeFallback())
      return;
    // Unassigned bytes read as the C1 control of the same value, as Windows does.
    emitCodePoint(codepage::cp1252ToUnicode(static_cast<std::uint8_t>(value), static_cast<char16_t>(value)));
  }

  void readWord(std::string_view word, long param, bool hasParam) {
    const bool atDestination = m_destinationStart;
    m_destinationStart = false;
    // Only the listed names are skipped. The group stays skipped until its closing '}'.
    if (atDestination && std::find(kSkippedDestinations.begin(), kSkippedDestinations.end(), word) !=
                              kSkippedDestinations.end()) {
      group().skip = true;
      return;
    }
    if (word == "u" && hasParam) {
      emitUnicode(param < 0 ? param + 65536 : param);
      // Set after the character is emitted, so the next unicodeSkip bytes, symbols or words are
      // dropped in its place.
      m_pendingFallback = group().unicodeSkip;
      return;
    }
    if (word == "uc") {
      group().unicodeSkip = static_cast<int>(std::clamp(param, 0L, 8L));
      return;
    }
    if (consumeFallback())
      return;
    if (word == "par" || word == "line" || word == "row" || word == "sect" || word == "page")
      emitText("\r\n");
    else if (word == "tab" || word == "cell")
      emitText("\t");
    else if (word == "emdash") emitCodePoint(0x2014);
    else if (word == "endash") emitCodePoint(0x2013);
    else if (word == "bullet") emitCodePoint(0x2022);
    else if (word == "lquote") emitCodePoint(0x2018);
    else if (word == "rquote") emitCodePoint(0x2019);
    else if (word == "ldblquote") emitCodePoint(0x201C);
    else if (word == "rdblquote") emitCodePoint(0x201D);
  }

  // A character standing in for the \uN before it is dropped.
  bool consumeFallback() {
    if (m_pendingFallback <= 0)
      return false;
    --m_pendingFallback;
    return true;
  }

  void emitByte(unsigned char c) {
    // A plain byte is dropped when it is a pending fallback or lies in a skipped group. Otherwise
    // a waiting high surrogate is flushed first.
    if (consumeFallback() || group().skip)
      return;
    flushSurrogate();
    m_out.push_back(static_cast<char>(c));
  }

  void emitText(std::string_view text) {
    if (group().skip)
      return;
    flushSurrogate();
    m_out.append(text);
  }

  void emitCodePoint(char32_t cp) {
    if (group().skip)
      return;
    flushSurrogate();
    utf8::append(m_out, cp);
  }

  void emitUnicode(long unit) {
    if (group().skip)
      return;
    const auto u = static_cast<char32_t>(unit);
    // A high surrogate waits for its low half. A second high surrogate in a row turns the first
    // into U+FFFD.
    if (u >= 0xD800 && u < 0xDC00) {
      flushSurrogate();
      m_highSurrogate = u;
      return;
    }
    if (u >= 0xDC00 && u < 0xE000) {
      if (m_highSurrogate) {
        utf8::append(m_out, 0x10000 + ((m_highSurrogate - 0xD800) << 10) + (u - 0xDC00));
        m_highSurrogate = 0;
      } else {
        // A low surrogate with no high one before it.
        utf8::append(m_out, 0xFFFD);
      }
      return;
    }
    emitCodePoint(u);
  }

  void flushSurrogate() {
    if (m_highSurrogate) {
      m_highSurrogate = 0;
      utf8::append(m_out, 0xFFFD);
    }
  }

  std::string_view m_in;
  std::size_t m_pos = 0;
  std::vector<Group> m_groups;
  bool m_destinationStart = false;
  int m_pendingFallback = 0;
  char32_t m_highSurrogate = 0;
  std::string m_out;
};

} // namespace

std::string RtfToPlainText(std::string_view rtf) { return RtfReader(rtf).read(); }

} // namespace foliant
