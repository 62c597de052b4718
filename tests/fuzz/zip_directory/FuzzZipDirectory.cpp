// A ZIP file's central directory, as the listing shows a ZIP file as a folder: the top and
// folders below it. Damage must end in TZipError.

#include "platform/fs/TZipDirectory.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foliant;
  try {
    const TZipDirectory zip =
        TZipDirectory::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.zip");
    (void)zip.children("/fuzz.zip");
    // A few folders are enough to reach every path; all of them would make a large input slow.
    int folders = 0;
    for (const TZipEntry& entry : zip.entries()) {
      if (entry.folder && ++folders <= 16) (void)zip.children("/fuzz.zip", entry.name);
    }
  } catch (const TZipError&) {
  }
  return 0;
}
