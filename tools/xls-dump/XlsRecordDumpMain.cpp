// xls_record_dump FILE [STREAM] [MAXBYTES]: lists the BIFF records of a workbook's stream
// ("Workbook" by default), one line each: offset, id, size, data bytes.

#include "tools/xls-dump/XlsRecordDump.h"
#include "xlsAdapter/ole2/Ole2File.h"
#include "xlsAdapter/ole2/Ole2Source.h"

#include <cstdlib>
#include <exception>
#include <iostream>

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::cerr << "usage: xls_record_dump FILE [STREAM] [MAXBYTES]\n";
    return 2;
  }
  try {
    const foliant::TOle2FileSource source(argv[1]);
    foliant::TOle2File file(source);
    file.SelectStream(std::string_view(argc >= 3 ? argv[2] : "Workbook"));
    const auto records = foliant::ReadAllRecords(file);
    foliant::PrintRecords(std::cout, records, argc == 4 ? std::strtoul(argv[3], nullptr, 10) : 0);
  } catch (const std::exception& error) {
    std::cerr << "xls_record_dump: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
