// The recently-used bookmark file as the Recent folder lists it. A file that is no XML ends
// in TRecentFolderError; anything else gives items.

#include "platform/fs/TRecentFolder.h"
#include "tests/fuzz/FuzzScratch.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foliant;
  const auto path = fuzz::writeScratchFile("recently-used.xbel", data, size);
  try {
    (void)TRecentFolder::items(path.string());
  } catch (const TRecentFolderError&) {
  }
  return 0;
}
