#pragma once
// The settings summary as a document: lines of text, each with a style and a font colour,
// optionally a background, coloured samples on parts of it and a link. Built without a
// widget; SummaryRenderer shows it in a text view.

#include "platform/base/Color.h"
#include "platform/os/FileUrl.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foliant {

enum class SummaryStyle { Regular, Underline, BoldUnderline };

// The colour of the summary's headings.
inline constexpr TColor kSummaryNavy = clNavy;

// A part of a line, by byte offset and length of its UTF-8 text.
struct SummaryRange {
  std::size_t start = 0;
  std::size_t length = 0;
  bool operator==(const SummaryRange&) const = default;
};

// A colour sample: the range in `fontColor` on `background`.
struct SummarySample {
  SummaryRange range;
  TColor background = clWhite;
  TColor fontColor = clBlack;
  bool operator==(const SummarySample&) const = default;
};

struct SummaryLink {
  SummaryRange range;
  std::string url;
  bool operator==(const SummaryLink&) const = default;
};

struct SummaryLine {
  std::string text;
  SummaryStyle style = SummaryStyle::Regular;
  // Nothing: the view's default text colour.
  std::optional<TColor> fontColor;
  // Background of the whole line; nothing: none.
  std::optional<TColor> background;
  std::vector<SummarySample> samples;
  std::optional<SummaryLink> link;
};

class SummaryDocument {
public:
  // `editorBackground` is the view's background colour (clWindow, as the rich edit has it).
  explicit SummaryDocument(TColor editorBackground = clWindow) : m_editorBackground(editorBackground) {}

  void clear() { m_lines.clear(); }
  // A line in the view's default format.
  void appendPlain(std::string text);
  // A line in `style` and `fontColor`, unless the font colour and the view's background
  // are both light (their ColorLuminance adds up to less than 1): then white when
  // `backColor` is dark (luminance at least 0.5), else black, where clNone counts as white.
  // A `backColor` other than clNone becomes the line's background.
  void AppendSummaryLine(std::string text, SummaryStyle style, TColor backColor, TColor fontColor);
  // Marks every occurrence of `text` in the last line as a sample on `backColor`: in
  // `fontColor`, or, when that equals `backColor`, in white on a dark background and in
  // black on a light one.
  void PaintColorSample(std::string_view text, TColor backColor, TColor fontColor);
  // Makes the last line's text from `start` to its end a link to `url`.
  void linkLastLineFrom(std::size_t start, std::string url);

  [[nodiscard]] const std::vector<SummaryLine>& lines() const { return m_lines; }
  // The texts of all lines, each ended by "\n".
  [[nodiscard]] std::string plainText() const;

private:
  TColor m_editorBackground;
  std::vector<SummaryLine> m_lines;
};

// The link of a folder in the summary: its "file://" URL, with blanks, "#" or "?" in a
// folder name percent-encoded so that they stay part of the path.
[[nodiscard]] inline std::string FileUrl(std::string_view path) { return FileUrlFromPath(path); }

} // namespace foliant
