#pragma once
// One face of an installed font file, opened through FreeType. Faces are made and owned by
// `FontLibrary` and live as long as the process, so references to them stay valid.
//
// Thread safety: every member may be called from any thread. Advances of the Basic
// Multilingual Plane are cached in flat 256-character blocks filled once, so measuring
// never loads glyphs and takes no lock once a block exists.

#include "platform/gfx/OutlineMetrics.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace foliant {

// Unicode's default-ignorable characters (joiners, variation selectors, bidi controls,
// tags, fillers): a face that lacks one draws nothing for it, so it gets no mark either.
[[nodiscard]] bool isDefaultIgnorable(char32_t cp);

class FontFace {
public:
  // Opens face `index` of the file at `path`; throws FontError when FreeType cannot.
  FontFace(std::string path, int index);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  [[nodiscard]] const std::string& filePath() const { return m_path; }
  [[nodiscard]] int faceIndex() const { return m_index; }
  [[nodiscard]] const std::string& familyName() const { return m_family; }
  [[nodiscard]] const std::string& styleName() const { return m_style; }
  // The PostScript name from the 'name' table (id 6); empty when the face has none.
  [[nodiscard]] const std::string& postScriptName() const { return m_postScriptName; }
  [[nodiscard]] bool isBold() const { return m_bold; }
  [[nodiscard]] bool isItalic() const { return m_italic; }
  [[nodiscard]] bool isSfnt() const { return m_sfnt; }
  // TrueType outlines (a 'glyf' table): the faces a PDF TrueType font can name.
  [[nodiscard]] bool hasGlyfOutlines() const { return m_glyf; }
  [[nodiscard]] int glyphCount() const { return m_glyphCount; }
  [[nodiscard]] const OutlineMetrics& metrics() const { return m_metrics; }

  // Glyph of a character through the face's Unicode (or symbol) character map; 0 when absent.
  [[nodiscard]] std::uint16_t glyphIndex(char32_t cp) const;
  [[nodiscard]] bool hasChar(char32_t cp) const { return glyphIndex(cp) != 0; }
  // Whether the face has every one of `chars`, default-ignorable ones aside (shaping draws
  // nothing for those, whichever face it uses).
  [[nodiscard]] bool hasChars(std::u32string_view chars) const;
  // Unhinted advance width of a glyph in design units.
  [[nodiscard]] int glyphAdvance(std::uint16_t glyph) const;
  // Every character the face maps, ascending, with its glyph.
  [[nodiscard]] std::vector<std::pair<char32_t, std::uint16_t>> characterMap() const;

  // A raw sfnt table by its four-letter tag (`tableTag("cmap")`); empty when absent.
  [[nodiscard]] std::vector<std::uint8_t> table(std::uint32_t tag) const;
  // The whole font file (for a collection: the whole collection; see faceIndex()); throws
  // FontError when it cannot be read or is larger than kMaxFontFileBytes.
  [[nodiscard]] std::vector<std::uint8_t> fileData() const;
  static constexpr std::uint64_t kMaxFontFileBytes = 256u << 20;

  // How one character is drawn: by this face or, when it lacks the character, by the
  // fallback face fontconfig names for it. When no face has it, a visible character is drawn
  // as the replacement mark U+FFFD (of this face or a fallback; see hasChar for whether the
  // glyph is the character's own), an invisible one as this face's missing-glyph box.
  struct CharInfo {
    float advanceEm = 0;         // advance as a fraction of the em
    std::uint16_t glyph = 0;     // glyph in `face`
    const FontFace* face = nullptr;
  };
  [[nodiscard]] CharInfo charInfo(char32_t cp) const {
    if (cp >= 0x10000)
      return astralCharInfo(cp);
    const Block& b = block(cp >> 8);
    const unsigned i = cp & 0xFF;
    return {b.advanceEm[i], b.glyph[i], b.face[i]};
  }
  // charInfo(cp).advanceEm: measuring reads it for every character of every text.
  [[nodiscard]] float advanceEm(char32_t cp) const {
    return cp < 0x10000 ? block(cp >> 8).advanceEm[cp & 0xFF] : astralCharInfo(cp).advanceEm;
  }

  static constexpr std::uint32_t tableTag(const char (&t)[5]) {
    return (std::uint32_t(std::uint8_t(t[0])) << 24) | (std::uint32_t(std::uint8_t(t[1])) << 16) |
           (std::uint32_t(std::uint8_t(t[2])) << 8) | std::uint32_t(std::uint8_t(t[3]));
  }

private:
  struct Block {
    std::array<float, 256> advanceEm;
    std::array<std::uint16_t, 256> glyph;
    std::array<const FontFace*, 256> face;
  };
  struct Impl;

  void readMetrics();
  CharInfo lookUp(char32_t cp) const;
  CharInfo ownCharInfo(std::uint16_t glyph) const;
  const Block& block(unsigned index) const {
    if (const Block* b = m_blocks[index].load(std::memory_order_acquire))
      return *b;
    return fillBlock(index);
  }
  const Block& fillBlock(unsigned index) const;
  CharInfo astralCharInfo(char32_t cp) const;

  std::string m_path;
  int m_index = 0;
  std::unique_ptr<Impl> m_impl; // FreeType library and face, behind m_ftMutex
  mutable std::mutex m_ftMutex;
  std::string m_family, m_style, m_postScriptName;
  bool m_bold = false, m_italic = false, m_sfnt = false, m_glyf = false;
  int m_glyphCount = 0;
  OutlineMetrics m_metrics;
  mutable std::array<std::atomic<Block*>, 256> m_blocks{};
  mutable std::mutex m_astralMutex;
  mutable std::unordered_map<char32_t, CharInfo> m_astral;
};

} // namespace foliant
