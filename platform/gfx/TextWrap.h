#pragma once
// Breaking a text into lines that fit a width in a canvas's font: the word wrap of table
// cells on report pages and on printed grid pages.

#include "platform/base/WordWidths.h"

#include <string_view>
#include <vector>

namespace foliant {

class Canvas;

// Breaks `text` into lines of at most `width` logical units of the canvas's font, at blanks
// or after a path's solidus (BreaksInsideWordAfter) where possible and at every control
// character (line breaks); a word longer than the width is cut, and each line holds at
// least one character. Blanks and control characters
// around the lines are dropped. Returns the line count and, when asked, the lines (views of
// `text`). Linear in the text length: every character is measured once.
int WrapTextToWidth(const Canvas& canvas, std::string_view text, int width,
                    std::vector<std::string_view>* lines = nullptr);

} // namespace foliant
