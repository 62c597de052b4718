// An OOXML or ODF package, as the document columns read its core, app and meta parts.
// Every input gives values or none; nothing is thrown.

#include "platform/props/TDocumentPropertyProvider.h"
#include "platform/props/TPropertySet.h"
#include "tests/fuzz/FuzzScratch.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foliant;
  const std::string path = fuzz::writeScratchFile("package", data, size).string();
  TPropertySet ooxml;
  TReadBudget ooxmlBudget;
  docprops::readOoxml(path, ooxml, ooxmlBudget);
  TPropertySet odf;
  TReadBudget odfBudget;
  docprops::readOdf(path, odf, odfBudget);
  return 0;
}
