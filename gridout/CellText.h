#pragma once
// Text functions shared by the grid writers: classifying and stripping cell texts, the
// delimited writer's quoting steps, line handling and HTML helpers. All work on UTF-8.

#include "platform/base/Color.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace foliant {

// Kind of a text by its look: 0 plain, 1 HTML, 2 RTF, 3 formula, 5 encoded text. Tests, in
// this order: empty -> 0; first character "=" -> 3; begins "|\" -> 5 (3 when the fourth
// character is "=" and the fifth is NUL); begins "{\" -> 2; with checkHTML, some "<"
// followed by "/", "P", "I", "B" or "C" (either case) -> 1; else 0.
// The grid's writers never use it to decide how to write a cell: they act on the cell's
// kind (TCellKind). It remains for texts that come from outside the grid.
std::uint8_t ClassifyCellText(std::string_view text, bool checkHTML);

// The text without its HTML tags: "<br>" and "<hr>" (any case) become CR LF, every "<...>"
// is removed, an unclosed "<" and what follows it stay. Entities are not decoded.
std::string HTMLStrip(std::string_view text);

// Every double quote doubled.
std::string DoubleQuoteChars(std::string_view text);
// Each CR LF pair becomes character 11, then the text goes between double quotes.
std::string QuoteMultilineCell(std::string_view text);
// The CR of each CR LF pair removed.
std::string StripCRFromCRLF(std::string_view text);
// Each CR becomes "~", each LF is removed.
std::string CRToTilde(std::string_view text);
// Each line break (CR LF, a lone CR or LF) becomes one LF.
std::string LineBreaksToLF(std::string_view text);
// Each CR becomes "<br>" (an LF after it stays).
std::string CRToHTMLBreak(std::string_view text);

// Number of lines, counting a CR (and the character after it) as a break; a break at the
// very end does not count. Without `multiline` a text has one line.
int LineCount(std::string_view text, bool multiline);

// True when the text holds a CR or an LF.
bool HasLineBreak(std::string_view text);

// Splits the text before the first line break (CR LF, CR or LF) off `rest` into `line`, the
// break with it; returns false, `rest` emptied, when there is none. A text that ends in a
// break thus ends in an empty line.
bool SplitOffLine(std::string_view& rest, std::string_view& line);

// Takes the first line off `text`: the text before the first line break (CR LF, CR or LF);
// the break is removed with it. Without `keepRest`, `text` is emptied after the first line.
std::string_view TakeFirstLine(std::string_view& text, bool keepRest);

// Six upper-case hexadecimal digits, red first, of an RGB colour (0x00BBGGRR).
std::string ColorToHTMLHex(TColor rgb);

// "&", "<", ">" and the double quote as entities; appended to `out`.
void AppendHTMLEscaped(std::string& out, std::string_view text);
std::string HTMLEscape(std::string_view text);

} // namespace foliant
