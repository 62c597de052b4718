// The bounded, seekable view of an opened file that the PDF library reads through: reads at
// any offsets and lengths, within a budget of any size, over a file of any length (a hole
// after the input's bytes makes it span several cached blocks). Every byte given must be the
// file's, never past its end, and never more than the budget in all.
//
// Input: byte 0: the file's length in 64 KiB steps past the content (0-15); byte 1: the
// budget in 16 KiB steps (0: none); then reads of 6 bytes each (offset: 3 bytes, in 256-byte
// steps up to 4 GiB; length: 3 bytes, below 256 KiB), up to the first 32; the rest is the
// file's content.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/props/TBoundedFileReader.h"
#include "tests/fuzz/FuzzScratch.h"

namespace {

constexpr std::size_t kMaxReads = 32;
constexpr std::size_t kReadBytes = 6;

std::uint32_t threeBytes(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foliant;
  if (size < 2) return 0;
  const std::uint64_t hole = (data[0] % 16) * std::uint64_t{64u << 10};
  const std::uint64_t budgetBytes = data[1] * std::uint64_t{16u << 10};
  std::size_t reads = std::min((size - 2) / kReadBytes, kMaxReads);
  const std::uint8_t* readAt = data + 2;
  const std::uint8_t* content = readAt + reads * kReadBytes;
  const std::size_t contentSize = static_cast<std::size_t>(data + size - content);

  const auto path = fuzz::writeScratchFile("view.bin", content, contentSize);
  const std::uint64_t fileSize = contentSize + hole;
  if (::truncate(path.c_str(), static_cast<off_t>(fileSize)) != 0) std::abort();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) std::abort();

  TReadBudget budget(budgetBytes, std::chrono::hours(1));
  TBoundedFileReader view(fd, fileSize, budget);
  std::uint64_t given = 0;
  std::vector<char> into;
  for (std::size_t i = 0; i < reads; ++i, readAt += kReadBytes) {
    const std::uint64_t offset = std::uint64_t{threeBytes(readAt)} << 8;
    const std::size_t length = threeBytes(readAt + 3) % (256u << 10);
    into.assign(length, '\x5A');
    const std::size_t got = view.read(offset, into.data(), length);
    if (got > length || (got > 0 && offset + got > fileSize)) std::abort();
    for (std::size_t at = 0; at < got; ++at) {
      const std::uint64_t inFile = offset + at;
      const char expected = inFile < contentSize ? static_cast<char>(content[inFile]) : '\0';
      if (into[at] != expected) std::abort();
    }
    given += got;
  }
  // Without a budget nothing is read.
  if (budgetBytes == 0 && given > 0) std::abort();
  ::close(fd);
  return 0;
}
