#pragma once
// The installed fonts, found through fontconfig so that its aliases apply (on Debian
// "Arial" resolves to Liberation Sans, "Times New Roman" to Liberation Serif, "Courier New"
// to Liberation Mono). A face that is not installed is never an error: fontconfig's best
// match stands in for it.
//
// Thread safety: all members may be called from any thread.

#include "platform/gfx/FontFace.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace foliant {

struct FontFamilyInfo {
  std::string name;          // family name as installed (UTF-8)
  bool trueType = false;     // some face of it has TrueType ('glyf') outlines
  bool cff = false;          // some face of it has CFF outlines (OpenType)
};

class FontLibrary {
public:
  static FontLibrary& instance();

  // The installed face that best matches a requested family, weight (100..900; 400 normal,
  // 700 bold) and slant. Outline (sfnt) faces are preferred over bitmap or Type 1 files.
  // Throws FontError only when no font at all is installed.
  const FontFace& resolve(std::string_view family, int weight, bool italic);

  // The face that draws `cp` for `base` when `base` lacks it, in fontconfig's order of
  // preference for the base face's family, TrueType faces before the other outline faces;
  // nullptr when no installed face has it.
  const FontFace* fallbackFor(const FontFace& base, char32_t cp);
  // The face that draws all of `chars` (a base character with its marks, a syllable) for
  // `base`: the fallback of the first character when it has them all, else the first face
  // in the same order that has them all; nullptr when no face has them all. A cluster is
  // shaped in one face: marks shaped apart from their base show on dotted circles.
  const FontFace* fallbackFor(const FontFace& base, std::u32string_view chars);

  // The face of a file, opened once and kept.
  const FontFace& face(const std::string& path, int index);

  // Installed families with outline faces, sorted by ASCII case-insensitive name.
  std::vector<FontFamilyInfo> families();

  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;
  ~FontLibrary();

private:
  FontLibrary();
  struct Candidate;
  const FontFace& openLocked(const std::string& path, int index);
  const std::vector<Candidate>& fallbackCandidatesLocked(const FontFace& base);
  template <class HasChars>
  const FontFace* firstFallbackLocked(const FontFace& base, HasChars&& hasChars);

  std::mutex m_mutex;
  std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> m_faces;
  std::map<std::tuple<std::string, int, bool>, const FontFace*> m_resolved;
  std::map<const FontFace*, std::vector<Candidate>> m_fallbacks;
};

} // namespace foliant
