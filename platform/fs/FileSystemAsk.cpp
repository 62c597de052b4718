#include "platform/fs/FileSystemAsk.h"

#include "platform/fs/TMountTable.h"

namespace foliant {

THungCalls::Place askPlaceOf(const std::string& path) {
  return THungCalls::Place{TMountTable::deviceHoldingNow(path), {}};
}

} // namespace foliant
