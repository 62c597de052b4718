#include "platform/gfx/TextShaping.h"

#include "platform/base/Utf16.h"
#include "platform/gfx/FontFace.h"
#include "platform/gfx/FontLibrary.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace foliant {
namespace {

// Below the combining diacritical marks every character is drawn on its own, left to
// right; from the Hebrew block on, scripts may be right-to-left or complex.
constexpr char32_t kFirstCombining = 0x0300;
constexpr char32_t kFirstComplex = 0x0590;
constexpr char32_t kReplacementMark = 0xFFFD;

// Scripts drawn character by character, without contextual forms or reordering.
bool isSimpleScript(hb_script_t s) {
  switch (s) {
    case HB_SCRIPT_COMMON: case HB_SCRIPT_INHERITED: case HB_SCRIPT_UNKNOWN: case HB_SCRIPT_LATIN:
    case HB_SCRIPT_GREEK: case HB_SCRIPT_CYRILLIC: case HB_SCRIPT_ARMENIAN: case HB_SCRIPT_GEORGIAN:
    case HB_SCRIPT_HAN: case HB_SCRIPT_HIRAGANA: case HB_SCRIPT_KATAKANA: case HB_SCRIPT_BOPOMOFO:
    case HB_SCRIPT_HANGUL:
      return true;
    default:
      return false;
  }
}

bool isNeutralScript(hb_script_t s) {
  return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

hb_script_t scriptOf(char32_t cp) { return hb_unicode_script(hb_unicode_funcs_get_default(), cp); }

hb_unicode_general_category_t categoryOf(char32_t cp) {
  return hb_unicode_general_category(hb_unicode_funcs_get_default(), cp);
}

// A mark drawn over or under the character before it (an accent as a character of its
// own): only shaping puts it in its place.
bool isCombiningMark(char32_t cp) {
  const hb_unicode_general_category_t category = categoryOf(cp);
  return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// Characters that draw nothing of their own. Below U+0300 (the soft hyphen) they are left
// to the plain path, which draws lines without marks or complex scripts.
bool isInvisible(char32_t cp) { return cp >= kFirstCombining && isDefaultIgnorable(cp); }

// A run holding marks or invisible characters is shaped, even in a simple script: only
// shaping puts a mark in its place and drops what draws nothing.
bool needsGlyphsShaped(char32_t cp) { return isCombiningMark(cp) || isInvisible(cp); }

struct FontDeleter {
  void operator()(hb_font_t* f) const { hb_font_destroy(f); }
};

// HarfBuzz's font of a face, made once per face (faces live as long as the process) and
// immutable, so that threads shape with it at once.
hb_font_t* harfBuzzFont(const FontFace& face) {
  static std::mutex mutex;
  static std::unordered_map<const FontFace*, std::unique_ptr<hb_font_t, FontDeleter>> fonts;
  const std::lock_guard lock(mutex);
  auto& font = fonts[&face];
  if (!font) {
    hb_blob_t* blob = hb_blob_create_from_file(face.filePath().c_str());
    hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(face.faceIndex()));
    font.reset(hb_font_create(hbFace));
    hb_font_make_immutable(font.get());
    hb_face_destroy(hbFace);
    hb_blob_destroy(blob);
  }
  return font.get();
}

struct Character {
  char32_t cp = 0;
  std::size_t unit = 0;  // UTF-16 index
  hb_script_t script = HB_SCRIPT_COMMON;
  const FontFace* face = nullptr;
};

struct Run {
  std::size_t first = 0;  // characters [first, last)
  std::size_t last = 0;
  FriBidiLevel level = 0;
  hb_script_t script = HB_SCRIPT_COMMON;
  const FontFace* face = nullptr;
  bool combining = false;  // holds a combining mark or an invisible character
};

// Runs of one embedding level, one script and one face; characters of no script of their
// own (blanks, punctuation, marks) join their neighbours.
std::vector<Run> splitRuns(const std::vector<Character>& chars, const std::vector<FriBidiLevel>& levels) {
  std::vector<Run> runs;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const Character& c = chars[i];
    if (!runs.empty()) {
      Run& run = runs.back();
      if (run.level == levels[i] && run.face == c.face &&
          (isNeutralScript(c.script) || isNeutralScript(run.script) || run.script == c.script)) {
        if (isNeutralScript(run.script)) run.script = c.script;
        run.last = i + 1;
        run.combining = run.combining || needsGlyphsShaped(c.cp);
        continue;
      }
    }
    runs.push_back({i, i + 1, levels[i], c.script, c.face, needsGlyphsShaped(c.cp)});
  }
  return runs;
}

// Rule L2 of the bidirectional algorithm on whole runs: from the highest level down to the
// lowest odd one, every sequence of runs at that level or above is reversed.
std::vector<std::size_t> visualOrder(const std::vector<Run>& runs) {
  std::vector<std::size_t> order(runs.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // FriBidiLevel is signed: 255 would be -1, below every level.
  FriBidiLevel highest = 0, lowestOdd = std::numeric_limits<FriBidiLevel>::max();
  for (const Run& r : runs) {
    highest = std::max(highest, r.level);
    if (r.level % 2 == 1) lowestOdd = std::min(lowestOdd, r.level);
  }
  for (int level = highest; level >= lowestOdd && level > 0; --level) {
    for (std::size_t i = 0; i < order.size();) {
      if (runs[order[i]].level < level) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < order.size() && runs[order[j]].level >= level) ++j;
      std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
  return order;
}

// The glyphs of one run, left to right, clusters as UTF-16 indices of the line.
std::vector<ShapedGlyph> shapeRun(std::u16string_view text, std::size_t start, std::size_t end, bool rightToLeft,
                                  hb_script_t script, const FontFace& face) {
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf16(buffer, reinterpret_cast<const std::uint16_t*>(text.data()), static_cast<int>(text.size()),
                      static_cast<unsigned>(start), static_cast<int>(end - start));
  hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  if (!isNeutralScript(script)) hb_buffer_set_script(buffer, script);
  hb_buffer_guess_segment_properties(buffer);
  // Joiners, direction marks and variation selectors leave no glyph, not even a blank one:
  // their characters go with the neighbouring cluster.
  hb_buffer_set_flags(buffer, HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES);
  hb_shape(harfBuzzFont(face), buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
  std::vector<ShapedGlyph> glyphs;
  glyphs.reserve(count);
  // A character the face lacks shows as the replacement mark (the run's face was chosen to
  // have it), never as a missing-glyph box that is often blank.
  const std::uint16_t mark = face.glyphIndex(kReplacementMark);
  for (unsigned i = 0; i < count; ++i) {
    ShapedGlyph g{static_cast<std::uint16_t>(info[i].codepoint <= 0xFFFF ? info[i].codepoint : 0), info[i].cluster,
                  pos[i].x_advance, pos[i].x_offset, pos[i].y_offset};
    if (g.glyph == 0 && mark != 0) {
      g.glyph = mark;
      g.advance = face.glyphAdvance(mark);
    }
    glyphs.push_back(g);
  }
  hb_buffer_destroy(buffer);
  return glyphs;
}

// The one face that shapes a cluster. Blanks, punctuation and marks of no script of their
// own stay in the face before them when it has them; a cluster is never split between
// faces, whose marks would then stand apart from their base on dotted circles.
const FontFace* clusterFace(std::u32string_view cluster, hb_script_t script, const FontFace* previous,
                            const FontFace& face, const FallbackFace& fallback) {
  if (cluster.empty()) return previous != nullptr ? previous : &face;  // only invisible characters
  if (isNeutralScript(script) && previous != nullptr && previous->hasChars(cluster)) return previous;
  if (face.hasChars(cluster)) return &face;
  if (const FontFace* covering = fallback(cluster)) return covering;
  // No face has all of it: the face of its base draws what it has.
  const std::u32string_view base = cluster.substr(0, 1);
  if (face.hasChars(base)) return &face;
  if (const FontFace* baseFace = fallback(base)) return baseFace;
  // No face has the base: the face of the replacement mark shapes it (shapeRun draws the mark).
  if (face.hasChar(kReplacementMark)) return &face;
  const FontFace* markFace = fallback(std::u32string_view(&kReplacementMark, 1));
  return markFace != nullptr ? markFace : &face;
}

} // namespace

constexpr char32_t kZeroWidthJoiner = 0x200D;

bool isMark(char32_t cp) {
  const hb_unicode_general_category_t category = categoryOf(cp);
  return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK || category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

bool continuesCluster(char32_t previous, char32_t cp) {
  if (isMark(cp) || isInvisible(cp)) return true;
  const hb_unicode_general_category_t category = categoryOf(cp);
  if (previous == kZeroWidthJoiner) return cp > U' ';
  return hb_unicode_combining_class(hb_unicode_funcs_get_default(), previous) == HB_UNICODE_COMBINING_CLASS_VIRAMA &&
         category == HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER && scriptOf(cp) == scriptOf(previous);
}

bool needsShaping(char32_t cp) {
  if (cp < kFirstCombining) return false;
  if (needsGlyphsShaped(cp)) return true;
  if (cp < kFirstComplex) return false;
  return FRIBIDI_IS_RTL(fribidi_get_bidi_type(cp)) || !isSimpleScript(scriptOf(cp));
}

bool needsShaping(std::u16string_view text) {
  const auto isPlain = [](char16_t c) { return c < kFirstCombining; };
  for (std::size_t i = 0; i < text.size();) {
    // Plain stretches, most lines whole, are skipped in one tight scan.
    i = static_cast<std::size_t>(std::find_if_not(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(), isPlain) -
                                 text.begin());
    if (i < text.size() && needsShaping(nextCodePoint(text, i, LoneSurrogates::Keep))) return true;
  }
  return false;
}

std::optional<std::vector<TextItem>> shapeLine(std::u16string_view text, bool rightToLeft, const FontFace& face,
                                               const FallbackFace& fallback) {
  if (!needsShaping(text)) return std::nullopt;
  std::vector<Character> chars;
  chars.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    Character c;
    c.unit = i;
    c.cp = nextCodePoint(text, i, LoneSurrogates::Keep);
    c.script = scriptOf(c.cp);
    chars.push_back(c);
  }
  const FallbackFace fallbackOrDefault =
      fallback ? fallback : [&face](std::u32string_view cs) { return FontLibrary::instance().fallbackFor(face, cs); };
  std::u32string cluster;
  for (std::size_t first = 0; first < chars.size();) {
    std::size_t last = first + 1;
    while (last < chars.size() && continuesCluster(chars[last - 1].cp, chars[last].cp)) ++last;
    cluster.clear();
    hb_script_t script = HB_SCRIPT_COMMON;
    for (std::size_t i = first; i < last; ++i) {
      if (!isInvisible(chars[i].cp)) cluster.push_back(chars[i].cp);
      if (isNeutralScript(script)) script = chars[i].script;
    }
    const FontFace* previous = first > 0 ? chars[first - 1].face : nullptr;
    const FontFace* chosen = clusterFace(cluster, script, previous, face, fallbackOrDefault);
    for (std::size_t i = first; i < last; ++i) chars[i].face = chosen;
    first = last;
  }

  std::vector<FriBidiChar> codePoints(chars.size());
  for (std::size_t i = 0; i < chars.size(); ++i) codePoints[i] = chars[i].cp;
  const auto length = static_cast<FriBidiStrIndex>(chars.size());
  std::vector<FriBidiCharType> types(chars.size());
  std::vector<FriBidiBracketType> brackets(chars.size());
  std::vector<FriBidiLevel> levels(chars.size());
  fribidi_get_bidi_types(codePoints.data(), length, types.data());
  fribidi_get_bracket_types(codePoints.data(), length, types.data(), brackets.data());
  FriBidiParType base = rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &base, levels.data()) == 0)
    return std::nullopt;

  const std::vector<Run> runs = splitRuns(chars, levels);
  std::vector<TextItem> items;
  items.reserve(runs.size());
  for (const std::size_t index : visualOrder(runs)) {
    const Run& run = runs[index];
    TextItem item;
    item.start = chars[run.first].unit;
    item.end = run.last < chars.size() ? chars[run.last].unit : text.size();
    item.rightToLeft = run.level % 2 == 1;
    if (item.rightToLeft || !isSimpleScript(run.script) || run.combining) {
      item.face = run.face;
      item.glyphs = shapeRun(text, item.start, item.end, item.rightToLeft, run.script, *run.face);
    }
    items.push_back(std::move(item));
  }
  return items;
}

std::vector<ShapedCluster> clustersOf(const TextItem& item) {
  // A cluster ends where the next one in logical order begins.
  std::vector<std::uint32_t> starts;
  starts.reserve(item.glyphs.size());
  for (const ShapedGlyph& g : item.glyphs) starts.push_back(g.cluster);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  std::vector<ShapedCluster> clusters;
  const std::span<const ShapedGlyph> glyphs(item.glyphs);
  for (std::size_t i = 0; i < glyphs.size();) {
    std::size_t j = i;
    ShapedCluster cluster;
    while (j < glyphs.size() && glyphs[j].cluster == glyphs[i].cluster) cluster.advance += glyphs[j++].advance;
    cluster.glyphs = glyphs.subspan(i, j - i);
    cluster.start = glyphs[i].cluster;
    const auto next = std::upper_bound(starts.begin(), starts.end(), glyphs[i].cluster);
    cluster.end = next != starts.end() ? *next : item.end;
    clusters.push_back(cluster);
    i = j;
  }
  return clusters;
}

} // namespace foliant
