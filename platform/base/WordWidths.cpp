#include "platform/base/WordWidths.h"

#include <algorithm>
#include <utility>

namespace foliant {
namespace {

// Calls `piece(word, followed)` for each word of `text` parted by blanks and line breaks: a
// word followed by another comes with the blank after it.
template <typename Piece> void forEachWordPiece(std::string_view text, Piece&& piece) {
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find_first_of(" \n", start), text.size());
    if (end > start) {
      const bool followed = end < text.size();
      piece(text.substr(start, (followed ? end + 1 : end) - start), followed);
    }
    start = end + 1;
  }
}

} // namespace

int WidestWordWidth(std::string_view text, const std::function<int(std::string_view)>& widthOf) {
  int widest = 0;
  forEachWordPiece(text, [&](std::string_view piece, bool followed) {
    widest = std::max(widest, widthOf(piece) + (followed ? 1 : 0));
  });
  return widest;
}

WidestWordScan::WidestWordScan(std::function<int(std::string_view)> widthOf, WordEnd end)
    : m_widthOf(std::move(widthOf)), m_end(end) {
  int widestAscii = 0;
  for (int c = ' '; c < 127; ++c) {
    const char ch = static_cast<char>(c);
    m_asciiWidths[static_cast<std::size_t>(c)] = std::max(m_widthOf(std::string_view(&ch, 1)), 0);
    widestAscii = std::max(widestAscii, m_asciiWidths[static_cast<std::size_t>(c)]);
  }
  m_perOtherByte = 2 * widestAscii + 1;
  for (int c = 0; c < 128; ++c)
    if (c < ' ' || c == 127)
      m_asciiWidths[static_cast<std::size_t>(c)] = m_perOtherByte;
}

long long WidestWordScan::boundOf(std::string_view piece) const {
  long long bound = 0;
  for (const char ch : piece) {
    const auto byte = static_cast<unsigned char>(ch);
    bound += (byte < 128 ? m_asciiWidths[byte] : m_perOtherByte) + 1;
  }
  return bound + 1;
}

void WidestWordScan::add(std::string_view text) {
  forEachWordPiece(text, [this](std::string_view piece, bool followed) {
    if (followed && m_end == WordEnd::Bare) {
      piece.remove_suffix(1);
      followed = false;
    }
    if (boundOf(piece) + (followed ? 1 : 0) > m_widest)
      m_widest = std::max(m_widest, m_widthOf(piece) + (followed ? 1 : 0));
  });
}

} // namespace foliant
