/*
 * Builds formatted text as paragraphs of runs and extracts plain text by character position. Three
 * parallel vectors, paragraphs plus their start positions and lengths, grow together in
 * StartParagraph, so the starts stay sorted and PlainText can find a paragraph by binary search.
 * Lengths count decoded code points, not bytes, and each break between two paragraphs takes one
 * position of its own.
 */
#include "report/TRichTextDocument.h"

#include "report/ReportText.h"

#include <algorithm>

namespace foliant {

void TRichTextDocument::Clear() {
  m_paragraphs.clear();
  m_starts.clear();
  m_lengths.clear();
}

void TRichTextDocument::StartParagraph() {
  // Each paragraph after the first is preceded by one break position.
  m_starts.push_back(m_paragraphs.empty() ? 0 : TextLength() + 1);
  m_lengths.push_back(0);
  m_paragraphs.emplace_back();
}

void TRichTextDocument::AddParagraph() { StartParagraph(); }

void TRichTextDocument::AddRun(std::string_view text, const TRichTextFormat& format) {
  if (m_paragraphs.empty())
    StartParagraph();
  std::size_t pos = 0;
  while (true) {
    // When no break is left, find_first_of gives npos and min turns it into the end of the text.
    const std::size_t br = std::min(text.find_first_of("\r\n", pos), text.size());
    const std::string_view part = text.substr(pos, br - pos);
    if (!part.empty()) {
      m_paragraphs.back().Runs.push_back({std::string(part), format});
      // Lengths count decoded code points, matching the positions PlainText and formatRange work
      // with.
      m_lengths.back() += static_cast<int>(DecodeUtf8(part).size());
    }
    if (br == text.size())
      break;
    pos = br + 1;
    // CR LF is one break, but CR CR or LF LF makes an empty paragraph between the two.
    if (text[br] == '\r' && pos < text.size() && text[pos] == '\n')
      ++pos;
    StartParagraph();
  }
}

void TRichTextDocument::AddLine(std::string_view text, const TRichTextFormat& format) {
  StartParagraph();
  AddRun(text, format);
}

int TRichTextDocument::TextLength() const { return m_paragraphs.empty() ? 0 : m_starts.back() + m_lengths.back(); }

std::string TRichTextDocument::PlainText(int first, int last) const {
  const int total = TextLength();
  // A negative last, or one past the end, means up to the end of the text.
  if (last < 0 || last > total)
    last = total;
  first = std::max(first, 0);
  std::string out;
  if (m_paragraphs.empty() || first >= last)
    return out;
  // From the paragraph that holds `first` (or the break after it) to the one that holds
  // `last`: a page's text costs the page, not the whole document.
  const auto from = std::upper_bound(m_starts.begin(), m_starts.end(), first) - m_starts.begin() - 1;
  for (std::size_t p = static_cast<std::size_t>(std::max<std::ptrdiff_t>(from, 0));
       p < m_paragraphs.size() && m_starts[p] < last; ++p) {
    const int start = m_starts[p];
    const int end = start + m_lengths[p];
    if (first < end) {
      int pos = start;
      for (const TRichRun& run : m_paragraphs[p].Runs) {
        const std::vector<Utf8Char> chars = DecodeUtf8(run.Text);
        const int runEnd = pos + static_cast<int>(chars.size());
        if (runEnd > first && pos < last) {
          const auto from = static_cast<std::size_t>(std::max(first, pos) - pos);
          const auto to = static_cast<std::size_t>(std::min(last, runEnd) - pos);
          // Character positions become byte offsets through the decoded characters, so multibyte
          // UTF-8 is never cut in half.
          const std::size_t a = chars[from].at;
          const std::size_t b = to < chars.size() ? chars[to].at : run.Text.size();
          out.append(run.Text, a, b - a);
        }
        pos = runEnd;
      }
    }
    // The break after the paragraph.
    if (p + 1 < m_paragraphs.size() && first <= end && end < last)
      out += "\r\n";
  }
  return out;
}

} // namespace foliant
