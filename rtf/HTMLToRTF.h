#pragma once
// Conversion of a cell text in the grid's small HTML dialect into RTF, through the body
// writer: B, I, U, S set formatting, FONT sets face, colour and size, A with HREF becomes a
// hyperlink field, IMG with SRC="IDX:n" a picture of the image list, UL/LI a bullet list,
// BR a paragraph end, Z hides text. There is no stack of open tags: a closing tag sets its
// property to a fixed state. A "<" without a later ">" ends the conversion.

#include "platform/base/Color.h"
#include "platform/base/FontSpec.h"

#include <string>
#include <string_view>

namespace foliant {

class RasterImageList;
class TRTFEngine;

// Appends the conversion of `text` to `engine`. `font` is the default font that closing
// font and anchor tags return to; `imageList` (may be null) serves "IDX:" pictures.
void HTMLToRTF(std::string_view text, const RasterImageList* imageList, const FontSpec& font, TRTFEngine& engine);

// The colour of a lower-case colour name ("clred", "clwindow", ...); 0 (black) when unknown.
[[nodiscard]] TColor ColorNameToColor(std::string_view name);
// The colour of "#RRGGBB"; a missing or unreadable pair counts as 0.
[[nodiscard]] TColor HexColorToColor(std::string_view text);
// The number formed by the digits at the start of `text` after leading blanks; 0 when none.
[[nodiscard]] int RTFStrToInt(std::string_view text);

// The character references the dialect knows (&amp; &quot; &sect; &permil; &reg; &copy;
// &para; &trade; &euro;, any letter case), replaced until none is left.
[[nodiscard]] std::string DecodeHTMLCharacterReferences(std::string_view text);
// "<#Name>" becomes "#Name": the "<" of every "<#" and the first ">" after it are removed.
[[nodiscard]] std::string UnwrapHashTags(std::string_view text);

} // namespace foliant
