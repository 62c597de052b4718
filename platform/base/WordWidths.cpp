/*
 * Finds the widest word of texts for sizing a column. forEachWordPiece splits at blanks and
 * newlines, and after a solidus break when asked, and tells each piece how it ended.
 * WidestWordWidth measures every piece; WidestWordScan keeps the widest so far and measures only
 * pieces whose estimate from per-byte widths exceeds it.
 */
#include "platform/base/WordWidths.h"

#include <algorithm>
#include <utility>

namespace foliant {
namespace {

// Calls `piece(word, end)` for each word of `text` (see WidestWordWidth; parted after a
// solidus only with `atSolidus`): a word followed by another comes with the blank or solidus
// after it.
enum class PieceEnd { Blank, Solidus, Text };

template <typename Piece> void forEachWordPiece(std::string_view text, bool atSolidus, Piece&& piece) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\n') {
      // Runs of blanks make no empty pieces; the blank stays on the piece so the caller can count
      // it.
      if (i > start)
        piece(text.substr(start, i + 1 - start), PieceEnd::Blank);
      start = i + 1;
    } else if (atSolidus && i + 1 < text.size() &&
               BreaksInsideWordAfter(static_cast<unsigned char>(c), static_cast<unsigned char>(text[i + 1]))) {
      piece(text.substr(start, i + 1 - start), PieceEnd::Solidus);
      start = i + 1;
    }
  }
  if (start < text.size())
    piece(text.substr(start), PieceEnd::Text);
}

} // namespace

int WidestWordWidth(std::string_view text, const std::function<int(std::string_view)>& widthOf) {
  int widest = 0;
  forEachWordPiece(text, true, [&](std::string_view piece, PieceEnd end) {
    // A word followed by a blank or break counts one more.
    widest = std::max(widest, widthOf(piece) + (end != PieceEnd::Text ? 1 : 0));
  });
  return widest;
}

WidestWordScan::WidestWordScan(std::function<int(std::string_view)> widthOf, WordEnd end)
    : m_widthOf(std::move(widthOf)), m_end(end) {
  int widestAscii = 0;
  for (int c = ' '; c < 127; ++c) {
    const char ch = static_cast<char>(c);
    // Single printable characters are measured once; a negative width counts as 0.
    m_asciiWidths[static_cast<std::size_t>(c)] = std::max(m_widthOf(std::string_view(&ch, 1)), 0);
    widestAscii = std::max(widestAscii, m_asciiWidths[static_cast<std::size_t>(c)]);
  }
  // Control bytes and each byte of a non-ASCII character are priced at twice the widest printable
  // width plus one.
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
  // For "ab" with widths 5 and 6: 5+1+6+1+1 = 14.
  return bound + 1;
}

void WidestWordScan::add(std::string_view text) {
  // Solidus breaks apply only with WithBlank; Bare cuts the trailing blank before measuring.
  forEachWordPiece(text, m_end == WordEnd::WithBlank, [this](std::string_view piece, PieceEnd end) {
    if (end == PieceEnd::Blank && m_end == WordEnd::Bare)
      piece.remove_suffix(1);
    const bool followed = end != PieceEnd::Text && m_end == WordEnd::WithBlank;
    // A piece whose estimate does not exceed the widest so far is not measured.
    if (boundOf(piece) + (followed ? 1 : 0) > m_widest)
      m_widest = std::max(m_widest, m_widthOf(piece) + (followed ? 1 : 0));
  });
}

} // namespace foliant
