#include "output/commands/XlsGridOutput.h"

#include <stdexcept>

namespace foliant {

bool XlsWriterAvailable() { return false; }

bool ExportGridToXls(const TCellGrid&, const std::filesystem::path&, const TXlsOutputRequest&, IOutputHost&) {
  throw std::logic_error("The workbook writer is not part of this program yet");
}

} // namespace foliant
