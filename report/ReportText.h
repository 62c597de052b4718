#pragma once
// Text helpers of the report engine that need no page: breaking text to a width with a
// canvas's font, and the small cell transformations of table rows.

#include "platform/base/Color.h"
#include "platform/base/Utf8.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace foliant {

class Canvas;

// One character of a UTF-8 text: its code point and the offset of its first byte. A byte
// that starts no valid sequence is one character, U+FFFD.
using Utf8Char = utf8::Char;
inline std::vector<Utf8Char> DecodeUtf8(std::string_view text) {
  return utf8::decodeAll(text, utf8::Replacement::PerByte);
}

// Cuts `text` where it stops fitting into `width` pixels of the canvas's font, preferably
// after the last blank or path's solidus that fits (BreaksInsideWordAfter; a word longer than
// the width is cut; a line always keeps
// at least one character). `text` keeps the line less its trailing blanks; `rest` gets the
// remainder after the blanks at the cut. An empty text stays empty.
void SplitTextAtWidth(const Canvas& canvas, std::string& text, std::string& rest, int width);

// Breaks a table cell into lines of at most `width` pixels, at blanks where possible and at
// every control character (line breaks); each line holds at least one character, and blanks
// and control characters around the lines are dropped. Returns the line count and fills
// `lines` when given. Linear in the text length: every character is measured once.
int WrapCellText(const Canvas& canvas, std::string_view text, int width, std::vector<std::string>* lines = nullptr);

// "-12.5" -> "(12.5)"; other texts unchanged.
std::string NegativeToParentheses(std::string_view text);

// White on dark backgrounds, black on light ones (red x 2 + green x 3 + blue x 2 < 600).
TColor ContrastTextColor(TColor background);

// The cells of a "|"-delimited row. A cell written in double quotes may hold "|", and ""
// inside it stands for one quote, so a row made from cells that hold either splits back
// into the same cells.
std::vector<std::string> SplitDelimitedRow(std::string_view text, char delimiter = '|');
// The opposite: joins cells, quoting those that hold the delimiter or a double quote.
std::string JoinDelimitedRow(const std::vector<std::string>& cells, char delimiter = '|');

// The place of the page number in a text line: exactly this, lower case.
inline constexpr std::string_view kPageNumberToken = "<<pagenumber>>";

// Replaces the first kPageNumberToken by the page number; true when there was one.
bool ReplacePageNumberToken(std::string& text, int page);

// Fills the "%d" of a caption or footer format with `values` in order; "%%" is a percent
// sign. A "%d" beyond the values, and every other character, is copied as it is, so no
// format text can read beyond the values it is given.
std::string FormatIntegers(std::string_view format, std::initializer_list<int> values);

} // namespace foliant
