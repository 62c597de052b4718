// make_xls_template OUTPUT: writes the empty-workbook template. The checked-in copy under
// resources/xls/ is this program's output; a test rebuilds it and compares.

#include "platform/os/AtomicFile.h"
#include "tools/xls-template/XlsTemplateBuilder.h"

#include <exception>
#include <iostream>
#include <string_view>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_xls_template OUTPUT\n";
    return 2;
  }
  try {
    const auto bytes = foliant::xlstemplate::BuildTemplateContainer();
    foliant::writeFileAtomically(argv[1], std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const std::exception& error) {
    std::cerr << "make_xls_template: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
