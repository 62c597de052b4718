/*
 * Collects the summary's lines and their formatting as plain data. Callers append a line and then
 * decorate only the last one, so PaintColorSample and linkLastLineFrom must follow the append they
 * belong to. m_editorBackground is fixed at construction and is used to decide when a requested
 * font colour would be too light to read.
 */
#include "settings/SummaryDocument.h"

#include "settings/SummaryColors.h"

namespace foliant {
namespace {

// White on a dark background, black on a light one (clNone's bytes count as white).
TColor readableOn(TColor background) {
  return ColorLuminance(background) >= 0.5 ? clWhite : clBlack;
}

} // namespace

void SummaryDocument::appendPlain(std::string text) {
  SummaryLine line;
  line.text = std::move(text);
  m_lines.push_back(std::move(line));
}

void SummaryDocument::AppendSummaryLine(std::string text, SummaryStyle style, TColor backColor, TColor fontColor) {
  SummaryLine line;
  line.text = std::move(text);
  line.style = style;
  // The font colour is always set here, so these lines never fall back to the view's default
  // colour as appendPlain lines do.
  line.fontColor = ColorLuminance(fontColor) + ColorLuminance(m_editorBackground) < 1.0 ? readableOn(backColor)
                                                                                          : fontColor;
  if (backColor != clNone)
    line.background = backColor;
  m_lines.push_back(std::move(line));
}

void SummaryDocument::PaintColorSample(std::string_view text, TColor backColor, TColor fontColor) {
  if (m_lines.empty() || text.empty())
    return;
  SummaryLine& line = m_lines.back();
  const TColor color = fontColor == backColor ? readableOn(backColor) : fontColor;
  // Each search resumes after the previous match, so occurrences are marked without overlap.
  for (std::size_t at = line.text.find(text); at != std::string::npos; at = line.text.find(text, at + text.size()))
    line.samples.push_back(SummarySample {{at, text.size()}, backColor, color});
}

void SummaryDocument::linkLastLineFrom(std::size_t start, std::string url) {
  // A start equal to the text's size gives an empty link range; a larger start, or an empty
  // document, is ignored.
  if (m_lines.empty() || start > m_lines.back().text.size())
    return;
  SummaryLine& line = m_lines.back();
  line.link = SummaryLink {{start, line.text.size() - start}, std::move(url)};
}

std::string SummaryDocument::plainText() const {
  std::string text;
  for (const SummaryLine& line : m_lines)
    text += line.text + "\n";
  return text;
}

} // namespace foliant
