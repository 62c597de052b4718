/*
 * Turns a cell's small-HTML text into calls on an RTF engine. HTMLToRTF builds one HTMLConverter
 * per call. Its Convert first decodes the known character references and unwraps "<#" tags, then
 * splits the text into runs and tags and hands each to handleRun, handleOpeningTag or
 * handleClosingTag, which switch formatting on the engine directly. The converter's flags for an
 * open link, hidden text and list state carry from one tag to the next, and restoreDefaultFont
 * puts back the caller's font. The colour, number and reference helpers below are also public on
 * their own.
 */
#include "rtf/HTMLToRTF.h"

#include "rtf/RTFText.h"
#include "rtf/RasterImageList.h"
#include "rtf/TRTFEngine.h"

#include "platform/base/HexDigits.h"

#include <array>
#include <climits>
#include <utility>

namespace foliant {
namespace {

struct CharacterReference {
  std::string_view name;
  std::string_view utf8;
};

// Each name with its UTF-8 replacement; DecodeHTMLCharacterReferences matches the names in any
// letter case.
constexpr std::array<CharacterReference, 9> kCharacterReferences = {{
    {"&amp;", "&"},
    {"&quot;", "\""},
    {"&sect;", "\xC2\xA7"},
    {"&permil;", "\xE2\x80\xB0"},
    {"&reg;", "\xC2\xAE"},
    {"&copy;", "\xC2\xA9"},
    {"&para;", "\xC2\xB6"},
    {"&trade;", "\xE2\x84\xA2"},
    {"&euro;", "\xE2\x82\xAC"},
}};

struct NamedColor {
  std::string_view name;
  TColor color;
};

// Searched by ColorNameToColor before the system names, with an exact comparison, so names must
// already be lower case.
constexpr std::array<NamedColor, 16> kNamedColors = {{
    {"clred", clRed},       {"clblack", clBlack},   {"clblue", clBlue},     {"clgreen", clGreen},
    {"claqua", clAqua},     {"clyellow", clYellow}, {"clfuchsia", clFuchsia}, {"clwhite", clWhite},
    {"cllime", clLime},     {"clsilver", clSilver}, {"clgray", clGray},     {"clolive", clOlive},
    {"clnavy", clNavy},     {"clpurple", clPurple}, {"clteal", clTeal},     {"clmaroon", clMaroon},
}};

// System colour names; the n-th (from 1) is system colour n.
constexpr std::array<std::string_view, 24> kSystemColorNames = {
    "clbackground", "clactivecaption", "clinactivecaption", "clmenu", "clwindow", "clwindowframe",
    "clmenutext", "clwindowtext", "clcaptiontext", "clactiveborder", "clinactiveborder", "clappworkspace",
    "clhighlight", "clhighlighttext", "clbtnface", "clbtnshadow", "clgraytext", "clbtntext",
    "clinactivecaptiontext", "clbtnhighlight", "cl3ddkshadow", "cl3dlight", "clinfotext", "clinfobk"};

// ASCII letters only, so the bytes of multi-byte UTF-8 characters pass unchanged.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The character at `at` in upper case, or 0 past the end.
char upperAt(std::string_view text, std::size_t at) { return at < text.size() ? upper(text[at]) : '\0'; }

// Used to spot a reference at the end of the output built so far, whatever its letter case.
bool endsWithIgnoringCase(std::string_view text, std::string_view tail) {
  if (text.size() < tail.size())
    return false;
  const std::string_view end = text.substr(text.size() - tail.size());
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (upper(end[i]) != upper(tail[i]))
      return false;
  return true;
}

// The result is built only when `from` occurs; with no match pos stays 0 and the text is left as
// it is. Example: replacing "\r" with "<BR>" in "a\rb" appends "a", then "<BR>", then the tail
// "b".
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  std::string result;
  std::size_t pos = 0;
  for (std::size_t at; (at = text.find(from, pos)) != std::string::npos; pos = at + from.size()) {
    result.append(text, pos, at - pos);
    result += to;
  }
  if (pos == 0)
    return;
  result.append(text, pos);
  text = std::move(result);
}

// Two hex digits at `at`, as 0..255. Running past the end or meeting a non-hex digit gives 0 for
// the whole pair, e.g. "#F" read at 1 gives 0.
int hexPair(std::string_view text, std::size_t at) {
  if (at + 2 > text.size())
    return 0;
  int value = 0;
  for (std::size_t i = at; i < at + 2; ++i) {
    const int digit = hexDigitValue(text[i]);
    if (digit < 0)
      return 0;
    value = value * 16 + digit;
  }
  return value;
}

// Where an attribute's value lies in a tag: between the first two double quotes after its
// name. `found` tells whether the name occurs at all.
struct AttributeSpan {
  bool found = false;
  std::size_t start = 0;
  std::size_t length = 0;
};

// `name` is searched anywhere in the upper-cased tag, so it may match inside a longer word.
// Without both quotes, found is still true but the span stays empty, and valueIn then yields an
// empty value.
AttributeSpan findAttribute(std::string_view upperTag, std::string_view name) {
  AttributeSpan span;
  const std::size_t at = upperTag.find(name);
  if (at == std::string_view::npos)
    return span;
  span.found = true;
  const std::size_t open = upperTag.find('"', at + name.size());
  if (open == std::string_view::npos)
    return span;
  const std::size_t close = upperTag.find('"', open + 1);
  if (close == std::string_view::npos)
    return span;
  span.start = open + 1;
  span.length = close - open - 1;
  return span;
}

// The A case slices the original tag with a span found in its upper-cased copy, so the URL keeps
// its own letter case.
std::string_view valueIn(std::string_view tag, const AttributeSpan& span) { return tag.substr(span.start, span.length); }

// One conversion: the state of a single call.
class HTMLConverter {
public:
  // The link font is the default font in blue, used for every hyperlink.
  HTMLConverter(const RasterImageList* imageList, const FontSpec& font, TRTFEngine& engine)
      : m_imageList(imageList), m_font(font), m_linkFont(font), m_engine(engine) {
    m_linkFont.color = clBlue;
  }

  void Convert(std::string_view text);

private:
  void handleRun(std::string_view run);
  // `rest` is the text from the tag's "<" on (the tag is told by its first characters);
  // `tag` is the tag up to and including its ">", or all of `rest` when there is none.
  void handleOpeningTag(std::string_view rest, std::string_view tag, bool closed);
  void handleClosingTag(std::string_view rest);
  void applyFontAttributes(std::string_view tag);
  void addImage(std::string_view tag);
  void restoreDefaultFont();

  const RasterImageList* m_imageList;
  FontSpec m_font;
  FontSpec m_linkFont;
  TRTFEngine& m_engine;
  // An open A tag is held here until its close. m_hidden is set by Z. m_listCount counts list
  // openings, and m_firstItem keeps the first LI of a list from starting a paragraph.
  bool m_inLink = false;
  std::string m_url;
  std::string m_linkText;
  bool m_hidden = false;
  int m_listCount = 0;
  bool m_firstItem = false;
};

void HTMLConverter::Convert(std::string_view source) {
  std::string text = UnwrapHashTags(DecodeHTMLCharacterReferences(source));
  // Example: "a\r\nb" becomes "a<BR>b", so a line break ends a paragraph once, while a "\n" on its
  // own is dropped.
  replaceAll(text, "\r", "<BR>");
  replaceAll(text, "\n", "");
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find('<', pos);
    const std::string_view run = std::string_view(text).substr(pos, open == std::string::npos ? std::string::npos : open - pos);
    if (!run.empty())
      handleRun(run);
    // Fewer than three characters from the "<" on end the conversion, and they are never printed.
    if (open == std::string::npos || text.size() - open < 3)
      return;
    const std::size_t close = text.find('>', open);
    const std::string_view tag =
        std::string_view(text).substr(open, close == std::string::npos ? std::string::npos : close - open + 1);
    const std::string_view rest = std::string_view(text).substr(open);
    // rest[1] is readable here, since at least three characters remain from the "<".
    if (rest[1] == '/')
      handleClosingTag(rest);
    else
      handleOpeningTag(rest, tag, close != std::string::npos);
    // A tag without ">" has still been handled above, but nothing after it is read.
    if (close == std::string::npos)
      return;
    pos = close + 1;
  }
}

void HTMLConverter::handleRun(std::string_view source) {
  std::string run(source);
  // These references are replaced only here, after the text was split at "<", so "&lt;" prints a
  // "<" and never starts a tag.
  replaceAll(run, "&nbsp;", " ");
  replaceAll(run, "&lt;", "<");
  replaceAll(run, "&gt;", ">");
  if (m_hidden)
    return;
  // Each run inside a link replaces the text kept so far, so the hyperlink shows the run just
  // before the closing tag.
  if (m_inLink)
    m_linkText = std::move(run);
  else
    m_engine.AddText(run, TRTFEngine::kText);
}

void HTMLConverter::handleOpeningTag(std::string_view rest, std::string_view tag, bool closed) {
  // Only the first two letters decide a tag: "<B>" is bold, "<BR..." a paragraph end, and other B
  // tags do nothing.
  const char second = upperAt(rest, 2);
  switch (upperAt(rest, 1)) {
  case 'A': {
    const std::string upperTag = UpperCaseAscii(tag);
    const AttributeSpan href = findAttribute(upperTag, "HREF");
    if (href.found) {
      m_url = std::string(valueIn(tag, href));
      m_linkText.clear();
      m_inLink = true;
    }
    break;
  }
  case 'B':
    if (second == '>')
      m_engine.SetBold(true);
    else if (second == 'R')
      m_engine.NewParagraph();
    break;
  case 'F':
    if (closed)
      applyFontAttributes(tag);
    break;
  case 'I':
    if (second == '>')
      m_engine.SetItalic(true);
    else if (second == 'M')
      addImage(tag);
    break;
  case 'L':
    // The first item after a list opening starts no paragraph, so its bullet stays on the list's
    // line; each later LI ends the item before it.
    if (m_firstItem)
      m_firstItem = false;
    else
      m_engine.NewParagraph();
    break;
  case 'S':
    if (second == '>')
      m_engine.SetStrikeOut(true);
    break;
  case 'U':
    // "<U>" is underline; any longer U tag, such as "<UL>", opens a bullet list.
    if (second == '>') {
      m_engine.SetUnderline(true);
    } else {
      ++m_listCount;
      m_engine.StartBullets("Symbol", 7);
      m_firstItem = true;
    }
    break;
  case 'Z':
    m_hidden = true;
    break;
  default:
    break; // layout tags the RTF output does not carry
  }
}

void HTMLConverter::handleClosingTag(std::string_view rest) {
  // True for a closing tag of one letter, such as "</B>".
  const bool shortForm = upperAt(rest, 3) == '>';
  switch (upperAt(rest, 2)) {
  case 'A':
    if (m_inLink) {
      m_engine.AddHyperlink(m_url, m_linkText, m_linkFont);
      restoreDefaultFont();
      m_inLink = false;
    }
    break;
  case 'B':
    // "</B>" ends bold. A longer B closing tag resets a non-zero engine colour to the default
    // font's, and ends bold only when the colour is 0.
    if (shortForm)
      m_engine.SetBold(false);
    else if (m_engine.Color() != 0)
      m_engine.SetColor(m_font.color);
    else
      m_engine.SetBold(false);
    break;
  case 'F':
    restoreDefaultFont();
    break;
  case 'I':
    m_engine.SetItalic(false);
    break;
  case 'L':
    m_engine.NewParagraph();
    break;
  case 'S':
    m_engine.SetStrikeOut(false);
    break;
  case 'U':
    // A longer U closing tag such as "</UL>" ends bullets once any list has been opened; before
    // that it only ends underline.
    if (shortForm) {
      m_engine.SetUnderline(false);
    } else if (m_listCount > 0) {
      m_engine.EndBullets();
      m_firstItem = false;
    } else {
      m_engine.SetUnderline(false);
    }
    break;
  case 'Z':
    m_hidden = false;
    break;
  default:
    break;
  }
}

void HTMLConverter::applyFontAttributes(std::string_view tag) {
  // The attributes after "<FONT", up to the ">".
  std::string_view attributes = tag.substr(std::min<std::size_t>(5, tag.size()));
  if (!attributes.empty() && attributes.back() == '>')
    attributes.remove_suffix(1);
  const std::string upperText = UpperCaseAscii(attributes);

  // Face and colour are read from the upper-cased copy of the attributes.
  const AttributeSpan face = findAttribute(upperText, "FACE");
  if (face.found)
    m_engine.SetFontName(valueIn(upperText, face));

  const AttributeSpan color = findAttribute(upperText, " COLOR"); // the blank keeps BGCOLOR out
  const std::string_view colorValue = valueIn(upperText, color);
  if (!colorValue.empty())
    m_engine.SetColor(colorValue.front() == '#' ? HexColorToColor(colorValue)
                                                : ColorNameToColor(LowerCaseAscii(colorValue)));

  const std::size_t size = upperText.find("SIZE");
  if (size == std::string::npos)
    return;
  const std::size_t equals = upperText.find('=', size);
  if (equals == std::string::npos)
    return;
  std::string_view value = std::string_view(upperText).substr(equals + 1);
  value = value.substr(std::min(value.find_first_not_of(' '), value.size()));
  if (!value.empty() && value.front() == '"')
    value.remove_prefix(1);
  // RTFStrToInt stops at the first non-digit, such as a closing quote. Example: SIZE="3" maps to
  // 24 through kHtmlSizes, SIZE=12 gives 2 × 12 = 24 as well, and values above INT_MAX / 2 become
  // INT_MAX.
  const int n = RTFStrToInt(value);
  static constexpr std::array<int, 5> kHtmlSizes = {16, 20, 24, 28, 32};
  m_engine.SetFontSize(n >= 1 && n <= 5 ? kHtmlSizes[static_cast<std::size_t>(n - 1)] : (n > INT_MAX / 2 ? INT_MAX : 2 * n));
}

void HTMLConverter::addImage(std::string_view tag) {
  // Only SRC values containing "IDX:" are served. RTFStrToInt never returns below 0, so only the
  // upper bound needs a check. The picture is drawn into a local and passed by address within this
  // call.
  const std::string upperTag = UpperCaseAscii(tag);
  const std::string_view source = valueIn(upperTag, findAttribute(upperTag, "SRC"));
  const std::size_t index = source.find("IDX:");
  if (index == std::string_view::npos || m_imageList == nullptr)
    return;
  const int n = RTFStrToInt(source.substr(index + 4));
  if (n >= m_imageList->Count())
    return;
  const RasterImage picture = m_imageList->Draw(n);
  m_engine.AddPicture(&picture);
}

void HTMLConverter::restoreDefaultFont() {
  m_engine.SetFont(m_font);
  m_engine.SetColor(m_font.color);
  // The engine's size is compared with twice m_font.size, the same doubling applyFontAttributes
  // uses, and is set only when it differs.
  if (2 * m_font.size != m_engine.FontSize())
    m_engine.SetFontSize(2 * m_font.size);
}

} // namespace

void HTMLToRTF(std::string_view text, const RasterImageList* imageList, const FontSpec& font, TRTFEngine& engine) {
  HTMLConverter(imageList, font, engine).Convert(text);
}

// Plain colour names come first, then system names, where position i gives system colour i + 1;
// e.g. "clwindow" is fifth, so it gives systemColor(5).
TColor ColorNameToColor(std::string_view name) {
  for (const NamedColor& named : kNamedColors)
    if (named.name == name)
      return named.color;
  for (std::size_t i = 0; i < kSystemColorNames.size(); ++i)
    if (kSystemColorNames[i] == name)
      return systemColor(static_cast<int>(i + 1));
  return clBlack;
}

TColor HexColorToColor(std::string_view text) {
  // Pairs are read at 1, 3 and 5, past the "#"; "#FF8000" gives red 255, green 128, blue 0.
  return makeColor(static_cast<std::uint8_t>(hexPair(text, 1)), static_cast<std::uint8_t>(hexPair(text, 3)),
                   static_cast<std::uint8_t>(hexPair(text, 5)));
}

int RTFStrToInt(std::string_view text) {
  std::size_t at = text.find_first_not_of(' ');
  long long value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    value = std::min<long long>(value * 10 + (text[at] - '0'), INT_MAX);
  return static_cast<int>(value);
}

std::string DecodeHTMLCharacterReferences(std::string_view text) {
  std::string out(text);
  if (text.find('&') == std::string_view::npos)
    return out;
  // Replacing until nothing is left equals one pass that looks back at each ";": a
  // replacement can only start a new reference to its right (with the "&" of "&amp;").
  out.clear();
  // Example: "&amp;quot;" turns into "&quot;" at the first ";" and into the quote at the second,
  // the same as two replacement passes.
  for (const char c : text) {
    out += c;
    if (c != ';')
      continue;
    for (const CharacterReference& reference : kCharacterReferences) {
      if (endsWithIgnoringCase(out, reference.name)) {
        out.resize(out.size() - reference.name.size());
        out += reference.utf8;
        break;
      }
    }
  }
  return out;
}

std::string UnwrapHashTags(std::string_view text) {
  if (text.find("<#") == std::string_view::npos)
    return std::string(text);
  // One pass: a "<" directly before "#" (also one that a removal has just put there) goes,
  // and each such "<" takes away the next ">" that follows.
  std::string out;
  out.reserve(text.size());
  // Example: in "<<#A>>" both "<" before "#" go, so pendingCloses reaches 2 and both ">" go,
  // leaving "#A".
  int pendingCloses = 0;
  for (const char c : text) {
    if (c == '#') {
      while (!out.empty() && out.back() == '<') {
        out.pop_back();
        ++pendingCloses;
      }
    } else if (c == '>' && pendingCloses > 0) {
      --pendingCloses;
      continue;
    }
    out += c;
  }
  return out;
}

} // namespace foliant
