#pragma once
// Lines that cannot be drawn character by character. Right-to-left text (Hebrew, Arabic,
// Syriac, Thaana, N'Ko...) is put in visual order by the Unicode bidirectional algorithm
// (FriBidi), and runs of right-to-left or complex scripts (joining forms, ligatures,
// reordered vowel signs) become the glyphs HarfBuzz shapes for them. Lines of simple
// scripts only (Latin, Greek, Cyrillic, CJK...) need none of this: they are drawn and
// measured character by character.
//
// The PDF writer, the printer and preview canvas and the measuring all shape through here,
// so that a line is drawn as wide as it was measured. Safe to use from any thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace foliant {

class FontFace;

// Whether a line holds a right-to-left character, a character of a complex script, a
// combining mark or a default-ignorable character from U+0300 on.
[[nodiscard]] bool needsShaping(std::u16string_view text);
[[nodiscard]] bool needsShaping(char32_t cp);

// Whether `cp` belongs to the cluster of the character `previous` before it: marks (vowel
// signs too), default-ignorable characters, whatever a joiner joins, and a letter of a
// virama's script after it (a conjunct, a subjoined or stacked form). A cluster is shaped
// in one face and never broken across lines: a mark apart from its base shows on a dotted
// circle.
[[nodiscard]] bool continuesCluster(char32_t previous, char32_t cp);

// Whether `cp` is a mark (a vowel sign too), drawn on or beside the character before it.
[[nodiscard]] bool isMark(char32_t cp);

struct ShapedGlyph {
  std::uint16_t glyph = 0;
  std::uint32_t cluster = 0;  // UTF-16 index of the first character it stands for
  std::int32_t advance = 0;   // in design units of the item's face
  std::int32_t xOffset = 0;
  std::int32_t yOffset = 0;   // upward
};

// A piece of a line, in visual order.
struct TextItem {
  std::size_t start = 0;  // the UTF-16 units [start, end) of the line it draws
  std::size_t end = 0;
  bool rightToLeft = false;
  // Shaped items: glyphs of `face`, left to right. Items of simple scripts written left to
  // right have no face: their characters are drawn one by one, as on the plain path.
  const FontFace* face = nullptr;
  std::vector<ShapedGlyph> glyphs;
  [[nodiscard]] bool shaped() const { return face != nullptr; }
};

// Glyphs that stand together for the characters [start, end) of the line.
struct ShapedCluster {
  std::span<const ShapedGlyph> glyphs;
  std::size_t start = 0;
  std::size_t end = 0;
  std::int32_t advance = 0;  // design units
};

// The face that draws all the characters of a cluster (a base with its marks, a syllable)
// when the line's face lacks some; nullptr when no face has them all.
using FallbackFace = std::function<const FontFace*(std::u32string_view)>;

// The line in visual order; nullopt when it does not need shaping. `rightToLeft` makes the
// paragraph right-to-left (left-to-right otherwise). Each cluster is shaped in one face: the
// line's face when it has all of it, else the face `fallback` names (by default fontconfig's,
// FontLibrary::fallbackFor). Default-ignorable characters (joiners, direction marks,
// variation selectors) draw nothing: they belong to the cluster of their neighbour.
[[nodiscard]] std::optional<std::vector<TextItem>> shapeLine(std::u16string_view text, bool rightToLeft,
                                                             const FontFace& face, const FallbackFace& fallback = {});

// The clusters of a shaped item, left to right.
[[nodiscard]] std::vector<ShapedCluster> clustersOf(const TextItem& item);

} // namespace foliant
