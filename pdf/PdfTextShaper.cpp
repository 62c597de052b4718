/*
 * Shapes one line for the PDF writer. codePoints decodes UTF-16, FriBidi assigns embedding levels,
 * splitRuns groups characters into runs of one level and script, and visualOrder orders those
 * runs. Shape passes each right-to-left or complex run through Impl::shapeRun, which asks HarfBuzz
 * for glyphs and gives each glyph cluster its characters. Other runs, and runs the face cannot
 * draw, become characters in visual order. The HarfBuzz font is created in the constructor and
 * owned by Impl.
 */
#include "pdf/PdfTextShaper.h"

#include "platform/base/Utf16.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>

namespace foliant {
namespace {

struct Run {
  // Half-open range [start, end) of indices into the line's code points.
  std::size_t start = 0;
  std::size_t end = 0;
  FriBidiLevel level = 0;
  hb_script_t script = HB_SCRIPT_COMMON;
};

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

// Lone surrogates stay themselves, as the font lookups expect.
std::vector<char32_t> codePoints(std::u16string_view text) {
  std::vector<char32_t> cps;
  cps.reserve(text.size());
  for (std::size_t i = 0; i < text.size();)
    cps.push_back(nextCodePoint(text, i, LoneSurrogates::Keep));
  return cps;
}

// Runs of one embedding level and one script; neutral characters join their neighbours.
std::vector<Run> splitRuns(const std::vector<char32_t>& cps, const std::vector<FriBidiLevel>& levels) {
  hb_unicode_funcs_t* ufuncs = hb_unicode_funcs_get_default();
  std::vector<Run> runs;
  for (std::size_t i = 0; i < cps.size(); ++i) {
    const hb_script_t s = hb_unicode_script(ufuncs, cps[i]);
    if (!runs.empty() && runs.back().level == levels[i] &&
        (isNeutralScript(s) || isNeutralScript(runs.back().script) || runs.back().script == s)) {
      // A run that began with neutral characters takes the script of the first non-neutral one
      // that joins it: for "1 abc", the run starts as Common and becomes Latin at "a".
      if (isNeutralScript(runs.back().script)) runs.back().script = s;
      runs.back().end = i + 1;
      continue;
    }
    // A level change always starts a new run, even for a neutral character.
    runs.push_back({i, i + 1, levels[i], s});
  }
  return runs;
}

// Rule L2 of the bidirectional algorithm on whole runs: from the highest level down to the
// lowest odd one, every sequence of runs at that level or above is reversed.
std::vector<std::size_t> visualOrder(const std::vector<Run>& runs) {
  std::vector<std::size_t> order(runs.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // lowestOdd stays 255 when no run is odd, so the loop below does nothing and the runs keep
  // logical order.
  FriBidiLevel highest = 0, lowestOdd = 255;
  for (const Run& r : runs) {
    highest = std::max(highest, r.level);
    if (r.level % 2 == 1) lowestOdd = std::min(lowestOdd, r.level);
  }
  // Example: run levels 0, 1, 2, 1 give highest 2 and lowestOdd 1; pass 2 reverses run 2 alone,
  // pass 1 reverses runs 1 to 3, giving order 0, 3, 2, 1.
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

} // namespace

struct TPdfTextShaper::Impl {
  hb_font_t* font = nullptr;

  ~Impl() { hb_font_destroy(font); }

  // The glyphs of one run, left to right; nullopt when the face lacks one of them.
  std::optional<std::vector<TPdfGlyph>> shapeRun(const std::vector<char32_t>& cps, const Run& run) const {
    hb_buffer_t* buffer = hb_buffer_create();
    // The whole line goes in with the run as the item range, so HarfBuzz sees neighbouring
    // characters as context and cluster values are indices into cps.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(cps.data()), static_cast<int>(cps.size()),
                        static_cast<unsigned>(run.start), static_cast<int>(run.end - run.start));
    hb_buffer_set_direction(buffer, run.level % 2 == 1 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, run.script);
    // Direction and script are already set, so only the language is guessed.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    std::optional<std::vector<TPdfGlyph>> glyphs(std::in_place);
    // Cluster starts in logical order give each cluster's characters.
    std::vector<std::uint32_t> starts;
    for (unsigned i = 0; i < count; ++i) starts.push_back(info[i].cluster);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    std::vector<bool> textGiven(starts.size(), false);
    for (unsigned i = 0; i < count && glyphs; ++i) {
      // Glyph 0 means the face has no glyph for a character, and numbers above 0xFFFF do not fit
      // TPdfGlyph::Glyph; either one fails the whole run.
      if (info[i].codepoint == 0 || info[i].codepoint > 0xFFFF) {
        glyphs.reset();
        break;
      }
      TPdfGlyph g;
      g.Glyph = static_cast<std::uint16_t>(info[i].codepoint);
      const auto at = static_cast<std::size_t>(std::lower_bound(starts.begin(), starts.end(), info[i].cluster) - starts.begin());
      // Only the first glyph of a cluster carries its text. With cluster starts 3, 5, 6 and run
      // end 8, cluster 6 gets characters 6 and 7.
      if (!textGiven[at]) {
        textGiven[at] = true;
        const std::size_t end = at + 1 < starts.size() ? starts[at + 1] : run.end;
        // A right-to-left cluster of several characters (a ligature) is given in visual order:
        // readers reverse right-to-left text after mapping glyphs to characters.
        const bool rtl = run.level % 2 == 1;
        // Example: a right-to-left cluster at 3 ending at 5 appends cps[4], then cps[3].
        for (std::size_t k = info[i].cluster; k < end && k < cps.size(); ++k)
          appendUtf16(g.Text, cps[rtl ? end - 1 - (k - info[i].cluster) : k]);
      }
      glyphs->push_back(std::move(g));
    }
    hb_buffer_destroy(buffer);
    return glyphs;
  }
};

TPdfTextShaper::TPdfTextShaper(const std::string& path, int faceIndex) : m_impl(std::make_unique<Impl>()) {
  // A file HarfBuzz cannot open gives the empty blob and a face without glyphs, so every shapeRun
  // stops at the glyph 0 check.
  hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
  hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(faceIndex));
  m_impl->font = hb_font_create(face);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
}

TPdfTextShaper::~TPdfTextShaper() = default;

std::optional<std::vector<TPdfShapedItem>> TPdfTextShaper::Shape(std::u16string_view text, bool rightToLeft) const {
  const std::vector<char32_t> cps = codePoints(text);
  if (cps.empty()) return std::nullopt;
  const auto length = static_cast<FriBidiStrIndex>(cps.size());
  const auto* str = reinterpret_cast<const FriBidiChar*>(cps.data());
  std::vector<FriBidiCharType> types(cps.size());
  std::vector<FriBidiBracketType> brackets(cps.size());
  std::vector<FriBidiLevel> levels(cps.size());
  fribidi_get_bidi_types(str, length, types.data());
  fribidi_get_bracket_types(str, length, types.data(), brackets.data());
  // A fixed base direction rather than automatic detection, so FriBidi keeps it as given.
  FriBidiParType base = rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  // FriBidi returns 0 on failure, and the line then goes to the plain path.
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &base, levels.data()) == 0)
    return std::nullopt;
  const std::vector<Run> runs = splitRuns(cps, levels);
  const bool needed = std::any_of(runs.begin(), runs.end(),
                                  [](const Run& r) { return r.level % 2 == 1 || !isSimpleScript(r.script); });
  // Lines made only of left-to-right simple-script runs stop here, before any shaping.
  if (!needed) return std::nullopt;
  std::vector<TPdfShapedItem> items;
  for (const std::size_t index : visualOrder(runs)) {
    const Run& run = runs[index];
    const bool rtl = run.level % 2 == 1;
    TPdfShapedItem item;
    if (rtl || !isSimpleScript(run.script)) {
      if (auto glyphs = m_impl->shapeRun(cps, run)) {
        item.Shaped = true;
        item.Glyphs = std::move(*glyphs);
        items.push_back(std::move(item));
        continue;
      }
      // There is no continue: an unshapable item gets Logical here and also Text in visual order
      // from the loop below.
      item.Unshapable = true;
      item.RightToLeft = rtl;
      for (std::size_t k = run.start; k < run.end; ++k) appendUtf16(item.Logical, cps[k]);
    }
    // Characters as they stand, in visual order.
    for (std::size_t k = 0; k < run.end - run.start; ++k)
      appendUtf16(item.Text, cps[rtl ? run.end - 1 - k : run.start + k]);
    items.push_back(std::move(item));
  }
  return items;
}

} // namespace foliant
