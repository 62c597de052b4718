// A trashed item's ".trashinfo" file as the Trash folder lists it. The first byte picks the
// trash it lies in: the home trash, or a volume's, where paths are relative to the volume's
// top; the rest is the file. Every input gives an item; nothing is thrown.

#include "platform/fs/TTrashFolder.h"
#include "tests/fuzz/FuzzScratch.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foliant;
  if (size == 0) return 0;
  fuzz::clearScratchFolder();
  const std::filesystem::path trash = fuzz::scratchFolder() / ((data[0] & 1) != 0 ? "volume/.Trash-1000" : "Trash");
  fuzz::writeScratchFile(trash.lexically_relative(fuzz::scratchFolder()) / "files" / "item", nullptr, 0);
  fuzz::writeScratchFile(trash.lexically_relative(fuzz::scratchFolder()) / "info" / "item.trashinfo", data + 1,
                         size - 1);
  (void)TTrashFolder::items({trash.string()});
  return 0;
}
