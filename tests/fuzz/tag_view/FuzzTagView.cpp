// A music file's view without its embedded pictures: the ID3v2 frames and FLAC blocks walked
// by their headers' lengths, then the view read in pieces. Every input gives a view whose
// reads stay inside it. The same input as an Ogg Theora film: its length from its first and
// last pages.
//
// Input: the file.

#include "platform/props/OggTheoraLength.h"
#include "platform/props/TTagView.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foliant;
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const auto readFile = [&](std::uint64_t offset, std::size_t length) {
    return offset < file.size() ? std::string(file.substr(static_cast<std::size_t>(offset), length)) : std::string();
  };
  // Tags from 256 KiB up are cut: small inputs stand for large files through their sizes.
  const TTagView view = TTagView::withoutPictures(file.size(), readFile);
  if (view.size() > file.size() + 64) std::abort();
  std::vector<char> into(4096);
  for (std::uint64_t at = 0; at < view.size(); at += 1000) {
    const std::size_t got = view.read(into.data(), into.size(), at, [&](char* to, std::size_t n, std::uint64_t offset) {
      const std::string bytes = readFile(offset, n);
      std::copy(bytes.begin(), bytes.end(), to);
      return bytes.size();
    });
    if (got > into.size()) std::abort();
  }
  const std::size_t tail = std::min(file.size(), ogg::kLastPageBytes);
  (void)ogg::theoraSeconds(file.substr(0, 4096), file.substr(file.size() - tail));
  return 0;
}
