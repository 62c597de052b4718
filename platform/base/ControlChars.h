#pragma once
// Control characters in text that goes into a document or onto a page.
//
// File names may hold tabs, line breaks and other control characters. Each output keeps
// what its format can hold and shows the rest: a tab or a line break that a one-line layout
// (a tree line, a fixed-width row, a line on a page) cannot hold is shown by a visible mark;
// any other control character, ill-formed UTF-8 and the noncharacters U+FFFE and U+FFFF
// become U+FFFD. Every writer goes through here, so they all agree on the marks.

#include <string>
#include <string_view>

namespace foliant {

// The marks word processors show for tabs and breaks. Both are in the character set every
// common text face covers (Arial, Tahoma and their metric twins), so they print in the
// document's own font; symbols such as the Control Pictures (U+2409, U+240A) are in none of
// them and would print as missing-glyph boxes.
inline constexpr char32_t kTabMark = U'\u2192';       // RIGHTWARDS ARROW
inline constexpr char32_t kLineBreakMark = U'\u00B6'; // PILCROW SIGN
inline constexpr std::string_view kTabMarkUtf8 = "\xE2\x86\x92";
inline constexpr std::string_view kLineBreakMarkUtf8 = "\xC2\xB6";

// What a layout does with tabs and line breaks: keeps them, or shows a mark. A CR LF pair is
// one line break (one mark).
enum class ControlChars {
  MarkAll,        // one line, tabs marked (a line on a page, a tree line in the window)
  KeepTabs,       // one line, tabs kept (a line of a text file)
  KeepLineBreaks, // tabs marked, line breaks kept (a layout that breaks lines itself)
  KeepAll,        // tabs and line breaks kept (XML, RTF, where the writer escapes them)
};

// True when `text` is well-formed UTF-8 that PrintableText returns unchanged.
[[nodiscard]] bool IsPrintableText(std::string_view text, ControlChars keep);

// `text` as valid UTF-8 holding only what `keep` allows (see above).
[[nodiscard]] std::string PrintableText(std::string_view text, ControlChars keep);
void AppendPrintableText(std::string& out, std::string_view text, ControlChars keep);

} // namespace foliant
