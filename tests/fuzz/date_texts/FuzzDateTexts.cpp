// Date, time and duration texts as document properties, trash entries and recent-file
// lists write them. The first byte picks how a time without a zone is taken (local or UTC);
// the rest is the text. Out-of-range values give no value, never an overflow.

#include "platform/base/TimeNs.h"
#include "platform/props/TDocumentPropertyProvider.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foliant;
  if (size == 0) return 0;
  const bool utcWithoutZone = (data[0] & 1) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  (void)nsFromIsoDateTime(text, utcWithoutZone);
  (void)docprops::isoDateTime(text).displayText();
  (void)docprops::isoDuration(text).displayText();
  return 0;
}
