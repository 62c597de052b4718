#pragma once
// The font programs embedded in PDF files: TrueType faces cut down to what a document draws
// (HarfBuzz's subsetter, glyph numbers kept so that the content streams stay valid), or
// whole.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace foliant::pdffont {

// Face `faceIndex` of `fontFile` holding only the given characters and glyphs (glyph 0
// always), every glyph at its old number; nullopt when the subsetter refuses the font.
std::optional<std::string> SubsetTrueType(std::span<const std::uint8_t> fontFile, int faceIndex,
                                          std::span<const char32_t> unicodes, std::span<const std::uint16_t> glyphs);

// The whole font program of one face: the file itself, or for a face of a collection a
// font rebuilt from that face's tables. Raises EPdfInvalidValue for data that is not a font.
std::string WholeTrueType(std::span<const std::uint8_t> fontFile, int faceIndex);

} // namespace foliant::pdffont
