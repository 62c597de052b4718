#include "platform/props/TTagView.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace foliant {
namespace {

// An ID3v2 tag's frame headers are read a window at a time: its small frames share one read.
constexpr std::size_t kId3Window = 4096;

class HeaderReader {
public:
  // Reads of `window` bytes at least after the first (which reads no more than it needs):
  // an ID3v2 tag's frames are many and small, a FLAC file's blocks few.
  HeaderReader(const TTagView::ReadAt& readAt, std::size_t window) : m_readAt(readAt), m_nextWindow(window) {}

  // `n` bytes at `at`; empty where the file (or the budget) ends first.
  std::string_view get(std::uint64_t at, std::size_t n) {
    if (at < m_start || at + n > m_start + m_window.size()) {
      m_start = at;
      m_window = m_readAt(at, std::max(n, m_windowBytes));
      m_windowBytes = m_nextWindow;
    }
    if (at + n > m_start + m_window.size()) return {};
    return std::string_view(m_window).substr(static_cast<std::size_t>(at - m_start), n);
  }

private:
  const TTagView::ReadAt& m_readAt;
  std::uint64_t m_start = 0;
  std::string m_window;
  std::size_t m_windowBytes = 16;
  std::size_t m_nextWindow;
};

std::uint32_t byteAt(std::string_view s, std::size_t at) { return static_cast<std::uint8_t>(s[at]); }

std::uint32_t bigEndian(std::string_view s, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | byteAt(s, at + static_cast<std::size_t>(i));
  return v;
}

// Four bytes of seven bits each, as ID3v2 stores its sizes.
std::uint32_t syncSafe(std::string_view s, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = (v << 7) | (byteAt(s, at + i) & 0x7F);
  return v;
}

struct Cut {
  std::uint64_t from = 0;
  std::uint64_t length = 0;
  std::string replacement;
};

// An ID3v2 tag at the file's start without its picture frames, its header's size made the
// size of what is left. Tags whose frames cannot be walked as stored (unsynchronised as a
// whole in versions 2 and 3, or with a footer that repeats the size) are left as they are.
std::vector<Cut> id3v2Pictures(HeaderReader& in) {
  const std::string header(in.get(0, 10));  // a copy: the reads below replace the window
  if (header.size() < 10 || header.substr(0, 3) != "ID3") return {};
  const std::uint32_t version = byteAt(header, 3);
  const std::uint32_t flags = byteAt(header, 5);
  if (version < 2 || version > 4 || (flags & 0x10) != 0 || ((flags & 0x80) != 0 && version < 4)) return {};
  if (version == 2 && (flags & 0x40) != 0) return {};  // compressed as a whole
  const std::uint64_t tagSize = syncSafe(header, 6);
  if (tagSize < TTagView::kMinTagToCut) return {};
  const std::uint64_t tagEnd = 10 + tagSize;
  std::uint64_t at = 10;
  if ((flags & 0x40) != 0) {  // an extended header, kept as it is
    const std::string_view extended = in.get(at, 4);
    if (extended.empty()) return {};
    at += version == 3 ? 4 + std::uint64_t{bigEndian(extended, 0, 4)} : syncSafe(extended, 0);
  }
  const std::size_t headerBytes = version == 2 ? 6 : 10;
  const std::string_view picture = version == 2 ? "PIC" : "APIC";
  std::vector<Cut> cuts;
  std::uint64_t cutBytes = 0;
  while (at + headerBytes <= tagEnd) {
    const std::string_view frame = in.get(at, headerBytes);
    if (frame.empty() || frame[0] == '\0') break;  // padding, or the file ends
    const std::uint64_t size = version == 2 ? bigEndian(frame, 3, 3)
                               : version == 3 ? bigEndian(frame, 4, 4)
                                              : syncSafe(frame, 4);
    const std::uint64_t end = at + headerBytes + size;
    if (end > tagEnd) break;
    if (frame.substr(0, picture.size()) == picture) {
      cuts.push_back({at, end - at, {}});
      cutBytes += end - at;
    }
    at = end;
  }
  if (cuts.empty()) return {};
  std::string rewritten(header);
  const std::uint64_t left = tagSize - cutBytes;
  for (std::size_t i = 0; i < 4; ++i) rewritten[6 + i] = static_cast<char>((left >> (7 * (3 - i))) & 0x7F);
  cuts.insert(cuts.begin(), Cut{0, 10, std::move(rewritten)});
  return cuts;
}

// A FLAC file's PICTURE blocks, each made an empty PADDING block (its "last block" flag
// kept, so the blocks after it are read as before).
std::vector<Cut> flacPictures(HeaderReader& in, std::uint64_t fileSize) {
  const std::string_view magic = in.get(0, 4);
  if (magic.empty() || magic != "fLaC") return {};
  constexpr std::uint32_t kPicture = 6;
  constexpr std::uint32_t kPadding = 1;
  std::vector<Cut> cuts;
  std::uint64_t at = 4;
  for (;;) {
    const std::string_view block = in.get(at, 4);
    if (block.empty()) break;
    const std::uint32_t last = byteAt(block, 0) & 0x80;
    const std::uint64_t length = bigEndian(block, 1, 3);
    if ((byteAt(block, 0) & 0x7F) == kPicture) {
      std::string padding(4, '\0');
      padding[0] = static_cast<char>(last | kPadding);
      cuts.push_back({at, 4 + length, std::move(padding)});
    }
    at += 4 + length;
    if (last != 0 || at > fileSize) break;
  }
  return cuts;
}

} // namespace

class TTagViewBuilder {
public:
  static TTagView build(std::uint64_t fileSize, const std::vector<Cut>& cuts) {
    TTagView view(fileSize);
    std::uint64_t fileAt = 0;
    std::uint64_t viewAt = 0;
    const auto fromFile = [&](std::uint64_t upTo) {
      if (upTo <= fileAt) return;
      view.m_pieces.push_back({viewAt, upTo - fileAt, fileAt, {}});
      viewAt += upTo - fileAt;
      fileAt = upTo;
    };
    for (const Cut& cut : cuts) {
      fromFile(cut.from);
      if (!cut.replacement.empty()) {
        view.m_pieces.push_back({viewAt, cut.replacement.size(), 0, cut.replacement});
        viewAt += cut.replacement.size();
      }
      fileAt = cut.from + cut.length;
    }
    fromFile(std::max(fileSize, fileAt));
    view.m_size = viewAt;
    return view;
  }
};

TTagView TTagView::withoutPictures(std::uint64_t fileSize, const ReadAt& readAt) {
  HeaderReader id3(readAt, kId3Window);
  std::vector<Cut> cuts = id3v2Pictures(id3);
  if (cuts.empty()) {
    HeaderReader flac(readAt, 0);
    cuts = flacPictures(flac, fileSize);
  }
  if (cuts.empty()) return TTagView(fileSize);
  return TTagViewBuilder::build(fileSize, cuts);
}

std::size_t TTagView::read(char* into, std::size_t length, std::uint64_t offset, const ReadFile& readFile) const {
  if (m_pieces.empty()) return readFile(into, length, offset);
  // The first piece that ends after `offset`.
  auto piece = std::upper_bound(m_pieces.begin(), m_pieces.end(), offset,
                                [](std::uint64_t at, const Piece& p) { return at < p.viewOffset + p.length; });
  std::size_t done = 0;
  for (; piece != m_pieces.end() && done < length; ++piece) {
    const std::uint64_t inPiece = offset + done - piece->viewOffset;
    const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(length - done, piece->length - inPiece));
    std::size_t got = part;
    if (piece->bytes.empty()) {
      got = readFile(into + done, part, piece->fileOffset + inPiece);
    } else {
      std::memcpy(into + done, piece->bytes.data() + inPiece, part);
    }
    done += got;
    if (got < part) break;
  }
  return done;
}

} // namespace foliant
