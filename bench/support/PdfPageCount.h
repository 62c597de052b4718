#pragma once
// The page count of a PDF file as pdfinfo reads it (0 when it cannot), for benchmarks that
// count the pages of an output.

#include <cstdio>
#include <filesystem>
#include <string>

namespace foliant::bench {

inline int pdfPageCount(const std::filesystem::path& pdf) {
  const std::string command = "pdfinfo '" + pdf.string() + "' 2>/dev/null | sed -n 's/^Pages: *//p'";
  FILE* out = popen(command.c_str(), "r");
  int pages = 0;
  if (out) {
    if (std::fscanf(out, "%d", &pages) != 1)
      pages = 0;
    pclose(out);
  }
  return pages;
}

} // namespace foliant::bench
