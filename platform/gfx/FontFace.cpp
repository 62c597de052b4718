/*
 * Wraps one FreeType face for a font file and face index. The constructor opens it, reads names
 * and metrics into OutlineMetrics in font units, and moves from FreeType's generic values to the
 * hhea, post and OS/2 tables when present, with computed fallbacks for anything still zero. Glyph,
 * advance, character-map and table queries run under the per-face m_ftMutex. lookUp resolves a
 * character through this face, then a FontLibrary fallback face, then the replacement character.
 * fillBlock caches its results 256 codes at a time in atomically published blocks, deleted in the
 * destructor, and astralCharInfo caches single characters in a map under its own mutex.
 */
#include "platform/gfx/FontFace.h"

#include "platform/base/Utf8.h"
#include "platform/os/OutsideFile.h"
#include "platform/gfx/FontError.h"
#include "platform/gfx/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_IDS_H

#include <algorithm>
#include <cmath>

namespace foliant {

// The face is released before the library, because a FreeType face belongs to the library that
// created it.
struct FontFace::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Impl() {
    if (face)
      FT_Done_Face(face);
    if (library)
      FT_Done_FreeType(library);
  }
};

namespace {

// Picks the Unicode character map, else the Windows symbol map (whose characters sit at
// U+F000 + code, so plain codes are looked up there too).
bool selectCharMap(FT_Face face) {
  // A zero result means a Unicode map was found, and the function returns false (not
  // symbol-encoded).
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0)
    return false;
  for (int i = 0; i < face->num_charmaps; ++i) {
    FT_CharMap map = face->charmaps[i];
    if (map->platform_id == TT_PLATFORM_MICROSOFT && map->encoding_id == TT_MS_ID_SYMBOL_CS) {
      FT_Set_Charmap(face, map);
      return true;
    }
  }
  return false;
}

int glyphHeight(FT_Face face, char32_t cp) {
  const FT_UInt g = FT_Get_Char_Index(face, cp);
  // Glyph 0 is the missing glyph; unscaled loading gives the bearing in font units, and 0 tells
  // the caller to use its own fallback.
  if (g == 0 || FT_Load_Glyph(face, g, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
    return 0;
  return static_cast<int>(face->glyph->metrics.horiBearingY);
}

} // namespace

// Code points listed here count as present in hasChars and are never swapped for the replacement
// mark in lookUp.
bool isDefaultIgnorable(char32_t cp) {
  return cp == 0xAD || cp == 0x34F || cp == 0x61C || (cp >= 0x115F && cp <= 0x1160) || (cp >= 0x17B4 && cp <= 0x17B5) ||
         (cp >= 0x180B && cp <= 0x180F) || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2060 && cp <= 0x206F) || cp == 0x3164 || (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0xFEFF ||
         cp == 0xFFA0 || (cp >= 0xFFF0 && cp <= 0xFFF8) || (cp >= 0x1BCA0 && cp <= 0x1BCA3) ||
         (cp >= 0x1D173 && cp <= 0x1D17A) || (cp >= 0xE0000 && cp <= 0xE0FFF);
}

FontFace::FontFace(std::string path, int index) : m_path(std::move(path)), m_index(index), m_impl(std::make_unique<Impl>()) {
  // Each face gets its own FreeType library. If a later step throws, the already-built m_impl is
  // destroyed and frees whatever was created.
  if (FT_Init_FreeType(&m_impl->library) != 0)
    throw FontError("FreeType could not start");
  if (FT_New_Face(m_impl->library, m_path.c_str(), index, &m_impl->face) != 0)
    throw FontError("Cannot open font file " + m_path + " (face " + std::to_string(index) + ")");
  FT_Face f = m_impl->face;
  m_family = f->family_name ? f->family_name : "";
  m_style = f->style_name ? f->style_name : "";
  if (const char* ps = FT_Get_Postscript_Name(f))
    m_postScriptName = ps;
  m_sfnt = FT_IS_SFNT(f);
  m_glyphCount = static_cast<int>(f->num_glyphs);
  FT_ULong len = 0;
  // A null buffer asks only for the table length, so this tests that a non-empty glyf table
  // exists.
  m_glyf = m_sfnt && FT_Load_Sfnt_Table(f, FT_MAKE_TAG('g', 'l', 'y', 'f'), 0, nullptr, &len) == 0 && len > 0;
  // The character map must be selected before readMetrics, whose glyphHeight and 'x' advance
  // lookups go through it.
  m_metrics.symbolEncoding = selectCharMap(f);
  readMetrics();
}

FontFace::~FontFace() {
  for (auto& b : m_blocks)
    delete b.load();
}

void FontFace::readMetrics() {
  FT_Face f = m_impl->face;
  OutlineMetrics& m = m_metrics;
  // A zero units-per-em becomes 1000, so the divisions here and in ownCharInfo never divide by
  // zero.
  m.unitsPerEm = f->units_per_EM > 0 ? f->units_per_EM : 1000;
  m.xMin = static_cast<int>(f->bbox.xMin);
  m.yMin = static_cast<int>(f->bbox.yMin);
  m.xMax = static_cast<int>(f->bbox.xMax);
  m.yMax = static_cast<int>(f->bbox.yMax);
  m.hheaAscender = f->ascender;
  m.hheaDescender = f->descender;
  // The gap is what height leaves beyond ascender minus descender; for example, 800, -200 and 1150
  // give 150.
  m.hheaLineGap = f->height - (f->ascender - f->descender);
  m.ascender = f->ascender;
  m.descender = f->descender;
  m.lineGap = m.hheaLineGap;
  m.winAscent = f->ascender;
  // winDescent is kept positive, unlike FreeType's negative descender.
  m.winDescent = -f->descender;
  m.maxAdvanceWidth = f->max_advance_width;
  m.underlinePosition = f->underline_position;
  m.underlineThickness = f->underline_thickness;
  m.fixedPitch = FT_IS_FIXED_WIDTH(f);
  m_italic = (f->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  m_bold = (f->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  m.weightClass = m_bold ? 700 : 400;
  if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(f, FT_SFNT_HHEA))) {
    m.hheaAscender = hhea->Ascender;
    m.hheaDescender = hhea->Descender;
    m.hheaLineGap = hhea->Line_Gap;
    m.maxAdvanceWidth = hhea->advance_Width_Max;
  }
  if (auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(f, FT_SFNT_POST))) {
    // italicAngle is 16.16 fixed point; for example, -786432 / 65536 gives -12 degrees.
    m.italicAngle = static_cast<double>(post->italicAngle) / 65536.0;
    m.fixedPitch = m.fixedPitch || post->isFixedPitch != 0;
  }
  // FreeType reports a missing OS/2 table with version 0xFFFF.
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
    m.ascender = os2->sTypoAscender;
    m.descender = os2->sTypoDescender;
    m.lineGap = os2->sTypoLineGap;
    m.winAscent = os2->usWinAscent;
    m.winDescent = os2->usWinDescent;
    m.avgCharWidth = os2->xAvgCharWidth;
    m.strikeoutPosition = os2->yStrikeoutPosition;
    m.strikeoutSize = os2->yStrikeoutSize;
    m.weightClass = os2->usWeightClass;
    m.fsType = os2->fsType;
    std::copy(std::begin(os2->panose), std::end(os2->panose), std::begin(m.panose));
    // Cap height and x-height exist only in OS/2 version 2 and later.
    if (os2->version >= 2) {
      m.capHeight = os2->sCapHeight;
      m.xHeight = os2->sxHeight;
    }
    m_bold = m_bold || m.weightClass >= 600;
  }
  // With no usable vertical extent the split is 80/20 of the em; for example, 2048 units give 1638
  // and 409.
  if (m.winAscent + m.winDescent <= 0) {
    m.winAscent = m.unitsPerEm * 4 / 5;
    m.winDescent = m.unitsPerEm / 5;
  }
  // Cap height comes from the top of 'H', else 70% of the em.
  if (m.capHeight == 0)
    m.capHeight = glyphHeight(f, 'H');
  if (m.capHeight == 0)
    m.capHeight = m.unitsPerEm * 7 / 10;
  if (m.xHeight == 0)
    m.xHeight = glyphHeight(f, 'x');
  // For example, 2048 units give a 102-unit stroke, placed at half the x-height, or at a quarter
  // em when there is no 'x'.
  if (m.strikeoutSize == 0) {
    m.strikeoutSize = std::max(1, m.unitsPerEm / 20);
    m.strikeoutPosition = m.xHeight > 0 ? m.xHeight / 2 : m.unitsPerEm / 4;
  }
  // The average width falls back to the advance of 'x', else half the em.
  if (m.avgCharWidth == 0) {
    FT_Fixed adv = 0;
    const FT_UInt g = FT_Get_Char_Index(f, 'x');
    if (g && FT_Get_Advance(f, g, FT_LOAD_NO_SCALE, &adv) == 0)
      m.avgCharWidth = static_cast<int>(adv);
    else
      m.avgCharWidth = m.unitsPerEm / 2;
  }
}

std::uint16_t FontFace::glyphIndex(char32_t cp) const {
  std::lock_guard lock(m_ftMutex);
  FT_UInt g = FT_Get_Char_Index(m_impl->face, cp);
  // Symbol fonts place codes below 0x100 at U+F000 plus the code, so 0x41 is retried as 0xF041.
  if (g == 0 && m_metrics.symbolEncoding && cp < 0x100)
    g = FT_Get_Char_Index(m_impl->face, 0xF000 + cp);
  // Glyph indices that do not fit 16 bits are reported as missing.
  return g > 0xFFFF ? 0 : static_cast<std::uint16_t>(g);
}

bool FontFace::hasChars(std::u32string_view chars) const {
  // An empty string yields true.
  return std::all_of(chars.begin(), chars.end(), [this](char32_t cp) { return isDefaultIgnorable(cp) || hasChar(cp); });
}

int FontFace::glyphAdvance(std::uint16_t glyph) const {
  std::lock_guard lock(m_ftMutex);
  FT_Fixed adv = 0;
  if (FT_Get_Advance(m_impl->face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &adv) != 0)
    return 0;
  return static_cast<int>(adv);
}

std::vector<std::pair<char32_t, std::uint16_t>> FontFace::characterMap() const {
  std::lock_guard lock(m_ftMutex);
  std::vector<std::pair<char32_t, std::uint16_t>> out;
  FT_UInt g = 0;
  FT_ULong c = FT_Get_First_Char(m_impl->face, &g);
  // FreeType returns glyph 0 when the map is exhausted or empty; characters mapped to glyphs above
  // 0xFFFF are left out.
  while (g != 0) {
    if (g <= 0xFFFF)
      out.emplace_back(static_cast<char32_t>(c), static_cast<std::uint16_t>(g));
    c = FT_Get_Next_Char(m_impl->face, c, &g);
  }
  return out;
}

std::vector<std::uint8_t> FontFace::table(std::uint32_t tag) const {
  std::lock_guard lock(m_ftMutex);
  FT_ULong len = 0;
  // The first call gets the length and the second fills the buffer; a non-sfnt face or a missing
  // table gives an empty vector.
  if (!m_sfnt || FT_Load_Sfnt_Table(m_impl->face, tag, 0, nullptr, &len) != 0 || len == 0)
    return {};
  std::vector<std::uint8_t> data(len);
  if (FT_Load_Sfnt_Table(m_impl->face, tag, 0, data.data(), &len) != 0)
    return {};
  return data;
}

std::vector<std::uint8_t> FontFace::fileData() const {
  // Font files are the system's, not ours: read through the opener, in one read.
  std::string bytes;
  try {
    bytes = readOutsideFile(m_path, kMaxFontFileBytes);
  } catch (const OutsideFileError& e) {
    // Read failures are rethrown as FontError naming the path.
    throw FontError("Cannot read font file " + m_path + ": " + e.reason());
  }
  return {bytes.begin(), bytes.end()};
}

FontFace::CharInfo FontFace::ownCharInfo(std::uint16_t glyph) const {
  // The advance is a fraction of the em; for example, 1229 units at 2048 per em give 0.6. The face
  // recorded is the one that owns the glyph.
  return {static_cast<float>(glyphAdvance(glyph)) / static_cast<float>(m_metrics.unitsPerEm), glyph, this};
}

// Not cached: takes only this face's FreeType lock and, for a missing character, the
// library's lock, never both at once, so faces looking each other up cannot deadlock.
FontFace::CharInfo FontFace::lookUp(char32_t cp) const {
  if (const std::uint16_t g = glyphIndex(cp))
    return ownCharInfo(g);
  // Control codes below 0x20 and U+FFFF get neither fallback nor replacement, only glyph 0 of this
  // face.
  if (cp >= 0x20 && cp != 0xFFFF) {
    if (const FontFace* fb = FontLibrary::instance().fallbackFor(*this, cp)) {
      if (const std::uint16_t g = fb->glyphIndex(cp))
        return fb->ownCharInfo(g);
    }
    // No installed face has it: a visible mark says something is there, where the
    // missing-glyph box of many faces is blank and the character would silently vanish.
    if (cp != utf8::kReplacement && !isDefaultIgnorable(cp)) {
      // Recursion is one level deep, because cp is never the replacement character here; the
      // replacement itself may come from a fallback face.
      const CharInfo replacement = lookUp(utf8::kReplacement);
      if (replacement.glyph != 0)
        return replacement;
    }
  }
  // No glyph was found anywhere, so glyph 0 of this face is used.
  return ownCharInfo(0);
}

const FontFace::Block& FontFace::fillBlock(unsigned index) const {
  auto fresh = std::make_unique<Block>();
  // Block index covers codes index*256 to index*256+255; for example, block 3 holds U+0300 to
  // U+03FF. No lock is held, so several threads may build the same block.
  for (unsigned i = 0; i < 256; ++i) {
    const CharInfo info = lookUp(static_cast<char32_t>(index * 256 + i));
    fresh->advanceEm[i] = info.advanceEm;
    fresh->glyph[i] = info.glyph;
    fresh->face[i] = info.face;
  }
  Block* expected = nullptr;
  // Only the first block published is kept: a losing thread's block is freed by its unique_ptr,
  // and expected then holds the winner. Acquire-release ordering makes the filled arrays visible
  // to readers of the pointer.
  if (m_blocks[index].compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel))
    return *fresh.release();
  return *expected;
}

FontFace::CharInfo FontFace::astralCharInfo(char32_t cp) const {
  {
    // The map lock is released before lookUp, which takes other locks, so two threads may compute
    // the same character.
    std::lock_guard lock(m_astralMutex);
    if (auto it = m_astral.find(cp); it != m_astral.end())
      return it->second;
  }
  const CharInfo info = lookUp(cp);
  std::lock_guard lock(m_astralMutex);
  // emplace keeps an entry that another thread stored first.
  m_astral.emplace(cp, info);
  return info;
}

} // namespace foliant
