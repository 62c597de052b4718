/*
 * Finds installed faces through fontconfig and keeps every FontFace it opens for the life of the
 * library, keyed by file and face index, so the references it returns stay valid. Three caches sit
 * behind the one mutex: opened faces, resolved requests, and per-base-face lists of fallback
 * candidates with their character sets. Methods ending in Locked expect the caller to hold
 * m_mutex, and the public methods take it once before calling them.
 */
#include "platform/gfx/FontLibrary.h"

#include "platform/gfx/FontError.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>

namespace foliant {

// A fallback face as fontconfig describes it. The charset lets a character test run without
// opening the file, and the library's destructor releases it.
struct FontLibrary::Candidate {
  std::string path;
  int index = 0;
  FcCharSet* charset = nullptr; // owned reference
  bool trueType = false;        // TrueType ('glyf') outlines
};

namespace {

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Empty when the pattern has no FC_FONTFORMAT, which isOutlineFormat then counts as not an
// outline.
std::string formatOf(FcPattern* p) {
  FcChar8* format = nullptr;
  if (FcPatternGetString(p, FC_FONTFORMAT, 0, &format) != FcResultMatch)
    return {};
  return reinterpret_cast<const char*>(format);
}

bool isOutlineFormat(FcPattern* p) {
  const std::string f = formatOf(p);
  return f == "TrueType" || f == "CFF";
}

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;

// fontconfig's preference list for a request, best first.
FontSetPtr sortedMatches(std::string_view family, int weight, bool italic) {
  // An empty family adds no family element, which leaves the choice to fontconfig's configuration.
  // The weight is clamped to 1..1000 before it is converted from the OpenType scale.
  PatternPtr pattern(FcPatternCreate());
  const std::string name(family);
  if (!name.empty())
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  // Configuration edits, aliases among them, are applied before the defaults fill what is still
  // unset.
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  // The sort runs untrimmed, and its result may be null, which every caller checks.
  return FontSetPtr(FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
}

bool fileOf(FcPattern* p, std::string& path, int& index) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch)
    return false;
  path = reinterpret_cast<const char*>(file);
  index = 0;
  FcPatternGetInteger(p, FC_INDEX, 0, &index);
  return true;
}

} // namespace

FontLibrary& FontLibrary::instance() {
  static FontLibrary library;
  return library;
}

FontLibrary::FontLibrary() { FcInit(); }

FontLibrary::~FontLibrary() {
  for (auto& [base, list] : m_fallbacks)
    for (Candidate& c : list)
      FcCharSetDestroy(c.charset);
}

const FontFace& FontLibrary::openLocked(const std::string& path, int index) {
  auto key = std::make_pair(path, index);
  auto it = m_faces.find(key);
  if (it == m_faces.end())
    it = m_faces.emplace(key, std::make_unique<FontFace>(path, index)).first;
  return *it->second;
}

const FontFace& FontLibrary::face(const std::string& path, int index) {
  std::lock_guard lock(m_mutex);
  return openLocked(path, index);
}

const FontFace& FontLibrary::resolve(std::string_view family, int weight, bool italic) {
  // A weight of 0 or less means 400 and the family is lowercased, so ("Arial", 0) and ("arial",
  // 400) share one entry. The key is built before locking.
  auto key = std::make_tuple(lowerAscii(family), weight <= 0 ? 400 : weight, italic);
  std::lock_guard lock(m_mutex);
  if (auto it = m_resolved.find(key); it != m_resolved.end())
    return *it->second;
  FontSetPtr set = sortedMatches(family, weight <= 0 ? 400 : weight, italic);
  const FontFace* chosen = nullptr;
  // Two passes: outline faces first, then anything FreeType opens.
  for (int pass = 0; pass < 2 && !chosen; ++pass) {
    // Pass 0 takes only TrueType or CFF files, and pass 1 takes any match with a file; within a
    // pass, fontconfig's order holds.
    for (int i = 0; set && i < set->nfont && !chosen; ++i) {
      FcPattern* p = set->fonts[i];
      std::string path;
      int index = 0;
      if ((pass == 0 && !isOutlineFormat(p)) || !fileOf(p, path, index))
        continue;
      try {
        chosen = &openLocked(path, index);
      } catch (const FontError&) {
        // an unreadable file: try the next match
      }
    }
  }
  if (!chosen)
    throw FontError("No usable font is installed (asked for \"" + std::string(family) + "\")");
  m_resolved.emplace(std::move(key), chosen);
  return *chosen;
}

const std::vector<FontLibrary::Candidate>& FontLibrary::fallbackCandidatesLocked(const FontFace& base) {
  auto it = m_fallbacks.find(&base);
  if (it != m_fallbacks.end())
    return it->second;
  std::vector<Candidate> list;
  // The candidates are ordered by fontconfig for the base face's own family, weight class and
  // slant.
  FontSetPtr set = sortedMatches(base.familyName(), base.metrics().weightClass, base.isItalic());
  for (int i = 0; set && i < set->nfont; ++i) {
    FcPattern* p = set->fonts[i];
    Candidate c;
    FcCharSet* cs = nullptr;
    if (!isOutlineFormat(p) || !fileOf(p, c.path, c.index) || FcPatternGetCharSet(p, FC_CHARSET, 0, &cs) != FcResultMatch)
      continue;
    if (c.path == base.filePath() && c.index == base.faceIndex())
      continue;
    // The pattern's charset belongs to `set`, which is freed on return, so the candidate takes its
    // own reference.
    c.charset = FcCharSetCopy(cs);
    c.trueType = formatOf(p) == "TrueType";
    list.push_back(std::move(c));
  }
  return m_fallbacks.emplace(&base, std::move(list)).first->second;
}

template <class HasChars>
const FontFace* FontLibrary::firstFallbackLocked(const FontFace& base, HasChars&& hasChars) {
  // TrueType faces first: a PDF file embeds only those, and the preview and the print
  // draw what the PDF does. Other outline faces draw what no TrueType face has.
  for (const bool trueType : {true, false}) {
    for (const Candidate& c : fallbackCandidatesLocked(base)) {
      // TrueType candidates are all tried before any other, so a TrueType face that has the
      // characters and opens is chosen over a CFF face ahead of it in fontconfig's order.
      if (c.trueType != trueType || !hasChars(c.charset))
        continue;
      try {
        // An unreadable candidate stays in the cached list and is tried again on later calls.
        return &openLocked(c.path, c.index);
      } catch (const FontError&) {
        // skip an unreadable file
      }
    }
  }
  return nullptr;
}

const FontFace* FontLibrary::fallbackFor(const FontFace& base, char32_t cp) {
  std::lock_guard lock(m_mutex);
  return firstFallbackLocked(base, [cp](FcCharSet* charset) { return FcCharSetHasChar(charset, cp); });
}

const FontFace* FontLibrary::fallbackFor(const FontFace& base, std::u32string_view chars) {
  if (chars.empty())
    return nullptr;
  // Outside the lock: looking up a character may ask this library for its fallback.
  if (const FontFace* first = base.charInfo(chars.front()).face; first != nullptr && first->hasChars(chars))
    return first;
  // This is reached when the first character's face lacks some of the rest. For a letter plus a
  // combining mark, a candidate must then hold both in its charset.
  std::lock_guard lock(m_mutex);
  return firstFallbackLocked(base, [chars](FcCharSet* charset) {
    return std::all_of(chars.begin(), chars.end(),
                       [charset](char32_t cp) { return isDefaultIgnorable(cp) || FcCharSetHasChar(charset, cp); });
  });
}

std::vector<FontFamilyInfo> FontLibrary::families() {
  std::lock_guard lock(m_mutex);
  PatternPtr pattern(FcPatternCreate());
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, nullptr);
  FontSetPtr set(FcFontList(nullptr, pattern.get(), objects));
  FcObjectSetDestroy(objects);
  std::map<std::string, FontFamilyInfo> byName;
  for (int i = 0; set && i < set->nfont; ++i) {
    FcPattern* p = set->fonts[i];
    FcChar8* family = nullptr;
    FcChar8* format = nullptr;
    if (FcPatternGetString(p, FC_FAMILY, 0, &family) != FcResultMatch || !isOutlineFormat(p))
      continue;
    FcPatternGetString(p, FC_FONTFORMAT, 0, &format);
    const std::string name = reinterpret_cast<const char*>(family);
    if (name.empty() || name[0] == '@')
      continue;
    FontFamilyInfo& info = byName[name];
    info.name = name;
    // `format` is set here because isOutlineFormat found it. Every outline format other than
    // TrueType is CFF, so each kept family gets at least one flag.
    if (std::string(reinterpret_cast<const char*>(format)) == "TrueType")
      info.trueType = true;
    else
      info.cff = true;
  }
  std::vector<FontFamilyInfo> out;
  out.reserve(byName.size());
  for (auto& [name, info] : byName)
    out.push_back(std::move(info));
  std::sort(out.begin(), out.end(), [](const FontFamilyInfo& a, const FontFamilyInfo& b) {
    return lowerAscii(a.name) < lowerAscii(b.name);
  });
  return out;
}

} // namespace foliant
