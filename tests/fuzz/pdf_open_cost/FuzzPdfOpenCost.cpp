// The cheap look at a PDF before the PDF library gets it: the nesting scan over any bytes,
// and the cross-reference check over a copy of the same bytes as a file. Nothing is thrown.

#include "platform/os/OutsideFile.h"
#include "platform/props/PdfOpenCost.h"
#include "tests/fuzz/FuzzScratch.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foliant;
  (void)pdfcost::deepestNesting(std::string_view(reinterpret_cast<const char*>(data), size));
  const OutsideFile opened = OutsideFile::open(fuzz::writeScratchFile("look.pdf", data, size));
  TReadBudget budget;
  (void)pdfcost::cheapToOpen(TFileCopy::read(opened.fd(), opened.size(), budget));
  return 0;
}
