/*
 * Text helpers the grid writers share. One function sorts a cell's text into kind codes. Others
 * strip or escape HTML, quote text for delimited output, and convert CR/LF breaks to the form each
 * output wants. A few split a text into lines or count them. Most transformations go through
 * mapChars, which lets each byte's handler look at its neighbours, so a CR LF pair can be treated
 * as one break.
 */
#include "gridout/CellText.h"

#include "platform/base/HexDigits.h"

#include <algorithm>
#include <cctype>

namespace foliant {
namespace {

// The cast to unsigned char keeps bytes from 0x80 up out of toupper's undefined negative range.
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Position of `tag` (upper case, ASCII) in `text` compared without case, from `from`.
std::size_t findNoCase(std::string_view text, std::string_view tag, std::size_t from) {
  // Only the text is upper-cased, so a tag given in lower case never matches. The search is a
  // plain scan, tag length times text length.
  if (tag.size() > text.size())
    return std::string_view::npos;
  for (std::size_t i = from; i + tag.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < tag.size() && upper(text[i + k]) == tag[k])
      ++k;
    if (k == tag.size())
      return i;
  }
  return std::string_view::npos;
}

// The search resumes after each match, so matches never overlap and the inserted text is never
// searched again.
std::string replaceAllNoCase(std::string_view text, std::string_view tag, std::string_view by) {
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t at; (at = findNoCase(text, tag, from)) != std::string_view::npos; from = at + tag.size()) {
    out.append(text.substr(from, at - from));
    out.append(by);
  }
  out.append(text.substr(from));
  return out;
}

// `map` appends zero or more characters for position i. It sees the whole text, so it can test the
// byte before or after.
template <class Map>
std::string mapChars(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    map(out, text, i);
  return out;
}

// Where the first CR or LF is: a plain scan, since find_first_of looks each byte up in its
// set, which showed in the column sizing of 10^6 cells.
std::size_t lineBreakIn(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\r' || text[i] == '\n')
      return i;
  return std::string_view::npos;
}

} // namespace

// Returns 0 for text (also when empty), 1 for markup, 2 for RTF, 3 for a formula, and 5 for a "|\"
// start that is not the formula form. The formula form needs a real NUL at index 4, because at(4)
// past the end gives a blank: "|\x=" alone gives 5.
std::uint8_t ClassifyCellText(std::string_view text, bool checkHTML) {
  if (text.empty())
    return 0;
  // The tests look one character past the end, at an appended blank.
  auto at = [&text](std::size_t i) { return i < text.size() ? text[i] : ' '; };
  if (text[0] == '=')
    return 3;
  if (text[0] == '|' && at(1) == '\\')
    return (text.size() >= 4 && at(3) == '=' && at(4) == '\0') ? 3 : 5;
  if (text[0] == '{' && at(1) == '\\')
    return 2;
  // A '<' followed by '/', or by P, I, B or C in either case, is enough: "a<b" counts as markup,
  // while a trailing '<' meets the blank and does not.
  if (checkHTML) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '<')
        continue;
      const char next = upper(at(i + 1));
      if (next == '/' || next == 'P' || next == 'I' || next == 'B' || next == 'C')
        return 1;
    }
  }
  return 0;
}

// Example: "a<BR>b<i>c</i>" becomes "a\r\nbc". An unclosed '<' stops the stripping and is kept,
// together with everything after it.
std::string HTMLStrip(std::string_view text) {
  // Replacing a break by CR LF never creates a new match, so one pass per tag suffices.
  const std::string breaks = replaceAllNoCase(replaceAllNoCase(text, "<BR>", "\r\n"), "<HR>", "\r\n");
  std::string_view rest = breaks;
  std::string out;
  out.reserve(rest.size());
  for (;;) {
    const std::size_t open = rest.find('<');
    if (open == std::string_view::npos)
      break;
    const std::size_t close = rest.find('>', open + 1);
    if (close == std::string_view::npos)
      break;
    out.append(rest.substr(0, open));
    rest.remove_prefix(close + 1);
  }
  out.append(rest);
  return out;
}

std::string DoubleQuoteChars(std::string_view text) {
  return mapChars(text, [](std::string& out, std::string_view t, std::size_t i) {
    out.push_back(t[i]);
    if (t[i] == '"')
      out.push_back('"');
  });
}

// A CR LF pair becomes one '\v'; a lone CR or LF is kept. Quotes inside the text are not doubled
// here.
std::string QuoteMultilineCell(std::string_view text) {
  std::string out = mapChars(text, [](std::string& out, std::string_view t, std::size_t i) {
    if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n')
      return;
    if (t[i] == '\n' && i > 0 && t[i - 1] == '\r')
      out.push_back('\v');
    else
      out.push_back(t[i]);
  });
  return '"' + out + '"';
}

// Only a CR directly before an LF is dropped; a lone CR is kept.
std::string StripCRFromCRLF(std::string_view text) {
  return mapChars(text, [](std::string& out, std::string_view t, std::size_t i) {
    if (!(t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n'))
      out.push_back(t[i]);
  });
}

// Every LF is dropped, so "a\r\nb" and "a\rb" give "a~b", while "a\nb" gives "ab".
std::string CRToTilde(std::string_view text) {
  return mapChars(text, [](std::string& out, std::string_view t, std::size_t i) {
    if (t[i] == '\r')
      out.push_back('~');
    else if (t[i] != '\n')
      out.push_back(t[i]);
  });
}

// CR LF and a lone CR both become a single LF.
std::string LineBreaksToLF(std::string_view text) {
  return mapChars(text, [](std::string& out, std::string_view t, std::size_t i) {
    if (t[i] != '\r')
      out.push_back(t[i]);
    else if (i + 1 >= t.size() || t[i + 1] != '\n')
      out.push_back('\n');
  });
}

std::string CRToHTMLBreak(std::string_view text) {
  return mapChars(text, [](std::string& out, std::string_view t, std::size_t i) {
    if (t[i] == '\r')
      out.append("<br>");
    else
      out.push_back(t[i]);
  });
}

// Each CR ends a line, and the CR plus the byte after it are skipped. A trailing break adds no
// line, so "a\r\nb" counts 2 and "a\r\n" counts 1; LF alone is never counted.
int LineCount(std::string_view text, bool multiline) {
  if (!multiline)
    return 1;
  int lines = 1;
  for (std::size_t cr; (cr = text.find('\r')) != std::string_view::npos;) {
    text.remove_prefix(std::min(cr + 2, text.size()));
    if (!text.empty())
      ++lines;
  }
  return lines;
}

bool HasLineBreak(std::string_view text) { return lineBreakIn(text) != std::string_view::npos; }

// Without a break, `line` takes the whole rest, `rest` becomes empty, and the result is false. A
// CR LF pair is consumed as a single break.
bool SplitOffLine(std::string_view& rest, std::string_view& line) {
  const std::size_t brk = lineBreakIn(rest);
  line = rest.substr(0, brk);
  if (brk == std::string_view::npos) {
    rest = {};
    return false;
  }
  const bool pair = rest[brk] == '\r' && brk + 1 < rest.size() && rest[brk + 1] == '\n';
  rest.remove_prefix(brk + (pair ? 2 : 1));
  return true;
}

// With keepRest false, the caller's text is emptied even when it held more lines.
std::string_view TakeFirstLine(std::string_view& text, bool keepRest) {
  std::string_view line;
  SplitOffLine(text, line);
  if (!keepRest)
    text = {};
  return line;
}

// The digits follow red, green, blue order with no leading '#'.
std::string ColorToHTMLHex(TColor rgb) {
  std::string out;
  for (const std::uint8_t byte : {redOf(rgb), greenOf(rgb), blueOf(rgb)})
    appendUpperHex(out, byte);
  return out;
}

// Only & < > and " are replaced; the apostrophe and bytes from 0x80 up pass through unchanged.
void AppendHTMLEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
    case '&': out.append("&amp;"); break;
    case '<': out.append("&lt;"); break;
    case '>': out.append("&gt;"); break;
    case '"': out.append("&quot;"); break;
    default: out.push_back(c);
    }
  }
}

std::string HTMLEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendHTMLEscaped(out, text);
  return out;
}

} // namespace foliant
