// An enhanced metafile read and replayed onto a recorder, as a page copy does; the copy
// must read back. Damage must end in EmfFormatError.

#include "platform/gfx/EmfFormatError.h"
#include "platform/gfx/EmfPlayer.h"
#include "platform/gfx/EmfReader.h"
#include "platform/gfx/EmfRecorder.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foliant;
  try {
    const EmfReader reader(std::span<const std::uint8_t>(data, size));
    EmfRecorder copy(deviceOf(reader.header()));
    playEmf(reader, copy);
    const std::vector<std::uint8_t> copied = copy.finish();
    const EmfReader again(copied);
    (void)again.recordCount();
  } catch (const EmfFormatError&) {
  }
  return 0;
}
