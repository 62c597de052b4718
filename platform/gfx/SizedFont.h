#pragma once
// A face at a size: what measuring needs. Advances are the face's unhinted design advances
// scaled linearly, so one cached table per face serves every size, and widths measured here
// match the glyph positions written to metafiles and drawn by every backend.
//
// Lengths are in whatever unit the em size is given in (device pixels, or a canvas's
// logical units). Lines of right-to-left or complex scripts are measured as shaped
// (platform/gfx/TextShaping.h), the way every backend draws them. Per-character results come one entry per UTF-16 unit, as GDI's do: the
// second unit of a surrogate pair gets 0.
//
// A SizedFont is a small value, cheap to copy, and usable from any thread.

#include "platform/gfx/FontFace.h"
#include "platform/gfx/LogFont.h"
#include "platform/gfx/TextMetrics.h"

#include <string_view>
#include <vector>

namespace foliant {

class SizedFont {
public:
  // `emHeight` is the em in the caller's unit; `emWidth` the horizontal em (equal to the
  // height unless the font is stretched or the units are not square).
  SizedFont(const FontFace& face, double emHeight, double emWidth, const LogFont& request);

  // The face and size of a logical font: height < 0 is the em height, > 0 the cell height,
  // 0 takes `defaultEm`. `xPerY` converts a vertical unit into horizontal ones
  // (1 for square units). The face is resolved through FontLibrary.
  static SizedFont fromLogFont(const LogFont& font, double defaultEm = 16, double xPerY = 1);

  [[nodiscard]] const FontFace& face() const { return *m_face; }
  [[nodiscard]] double emHeight() const { return m_emHeight; }
  [[nodiscard]] double emWidth() const { return m_emWidth; }
  [[nodiscard]] const LogFont& request() const { return m_request; }

  // GDI-style metrics, rounded to whole units.
  [[nodiscard]] TextMetrics textMetrics() const;

  // Exact (unrounded) advance of one character, fallback face included.
  [[nodiscard]] double advance(char32_t cp) const { return m_face->advanceEm(cp) * m_emWidth; }

  // Width of a line (no line breaks): the rounded sum of the advances.
  [[nodiscard]] int textWidth(std::u16string_view text) const;
  [[nodiscard]] int textWidth(std::string_view utf8) const;

  // Whole-unit advance per UTF-16 unit, rounded cumulatively so that the advances add up to
  // textWidth() and every prefix ends where the exact layout puts it. `extraForBreaks`
  // spreads extra width over the blanks the way SetTextJustification does.
  void advances(std::u16string_view text, std::vector<int>& out, int extraForBreaks = 0) const;

  // How many leading UTF-16 units fit in `maxExtent` (never splitting a surrogate pair);
  // `partialExtents` receives the extent after each unit of the whole text when asked for.
  [[nodiscard]] int fitCount(std::u16string_view text, int maxExtent, std::vector<int>* partialExtents = nullptr) const;
  // The same for UTF-8: the number of leading bytes that fit (whole characters only).
  [[nodiscard]] std::size_t fitBytes(std::string_view utf8, int maxExtent) const;

private:
  template <class Visit>
  void forEachAdvance(std::u16string_view text, Visit&& visit) const;
  [[nodiscard]] std::size_t shapedFitBytes(std::string_view utf8, int maxExtent) const;

  const FontFace* m_face;
  double m_emHeight;
  double m_emWidth;
  LogFont m_request;
};

} // namespace foliant
