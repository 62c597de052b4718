#pragma once
// Complex-script shaping of PDF text: the Unicode bidirectional algorithm (FriBidi) puts a
// line in visual order, and HarfBuzz turns the runs of complex or right-to-left scripts
// into the glyphs of a face (ligatures, contextual forms). Runs of simple scripts stay
// characters, for the plain WinAnsi/Unicode path.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foliant {

// One glyph to show, with the characters it stands for (its /ToUnicode text; empty for
// the further glyphs of a character drawn by several).
struct TPdfGlyph {
  std::uint16_t Glyph = 0;
  std::u16string Text;
};

// A piece of a line in visual order: characters to write as they stand, or shaped glyphs.
struct TPdfShapedItem {
  bool Shaped = false;
  std::u16string Text;            // characters in visual order (items not shaped)
  std::vector<TPdfGlyph> Glyphs;  // left to right
  // An item that needed shaping but whose glyphs the face lacks: its characters in logical
  // order and its direction, for another face to shape.
  bool Unshapable = false;
  std::u16string Logical;
  bool RightToLeft = false;
};

class TPdfTextShaper {
public:
  // A shaper for face `faceIndex` of the font file at `path`; a file HarfBuzz cannot read
  // gives a shaper whose every run fails (and is then written unshaped).
  TPdfTextShaper(const std::string& path, int faceIndex);
  ~TPdfTextShaper();
  TPdfTextShaper(const TPdfTextShaper&) = delete;
  TPdfTextShaper& operator=(const TPdfTextShaper&) = delete;

  // The line in visual order; nullopt when it has neither complex nor right-to-left
  // characters (the plain path then writes it). `rightToLeft` makes the paragraph's base
  // direction right-to-left. Items whose glyphs the face lacks come back as characters in
  // visual order.
  [[nodiscard]] std::optional<std::vector<TPdfShapedItem>> Shape(std::u16string_view text, bool rightToLeft) const;

private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

} // namespace foliant
