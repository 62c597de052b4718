#pragma once
// A music file as the tag reader sees it: the file's bytes with its embedded pictures cut
// out (ID3v2 APIC/PIC frames at an MP3's start, FLAC PICTURE blocks), so that a cover of
// tens of megabytes costs neither the read budget nor memory, and the tags and audio after
// it are read as in a file without it. The cut is planned from the frame and block headers
// alone: a few bytes at each, the pictures skipped by their lengths.
//
// The view's offsets differ from the file's only after a cut, and by the bytes cut, so a
// length or rate computed from the audio's bytes is the file's.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/props/TReadBudget.h"

namespace foliant {

class TTagView {
public:
  // Up to `length` bytes of the file at `offset` (fewer at its end or once the budget is spent).
  using ReadAt = std::function<std::string(std::uint64_t offset, std::size_t length)>;

  // The file itself, nothing cut.
  explicit TTagView(std::uint64_t fileSize = 0) : m_size(fileSize) {}
  // The view of a file of `fileSize` bytes; the file itself where it holds no picture to cut.
  [[nodiscard]] static TTagView withoutPictures(std::uint64_t fileSize, const ReadAt& readAt);

  [[nodiscard]] std::uint64_t size() const { return m_size; }
  [[nodiscard]] bool cutsAnything() const { return !m_pieces.empty(); }
  // Reads up to `length` bytes of the view at `offset` into `into`: the file's through
  // `readFile` (which pays for them), the view's own through a copy. The bytes given.
  using ReadFile = std::function<std::size_t(char* into, std::size_t length, std::uint64_t fileOffset)>;
  std::size_t read(char* into, std::size_t length, std::uint64_t offset, const ReadFile& readFile) const;

  // ID3v2 tags smaller than this are read as they are: a cut would save less than its look
  // at every frame costs.
  static constexpr std::uint64_t kMinTagToCut = 256 * 1024;

private:
  // A run of the view: bytes of the file from `fileOffset`, or the view's own `bytes`
  // (a rewritten header).
  struct Piece {
    std::uint64_t viewOffset = 0;
    std::uint64_t length = 0;
    std::uint64_t fileOffset = 0;
    std::string bytes;
  };
  friend class TTagViewBuilder;

  std::uint64_t m_size = 0;
  std::vector<Piece> m_pieces;  // empty: the file itself
};

} // namespace foliant
