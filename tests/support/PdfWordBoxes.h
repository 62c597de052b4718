#pragma once
// The words of a PDF page with their boxes, as poppler's pdftotext -bbox reads them, and the
// pairs of words whose boxes overlap: text drawn over other text.

#include "tests/support/TestProcess.h"

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace foliant::test {

struct PdfWord {
  std::string text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// The words of page `page` (1-based) in pdftotext's order; entities are left as written.
inline std::vector<PdfWord> pdfWordBoxes(const std::filesystem::path& pdf, int page) {
  const std::string pageArg = std::to_string(page);
  const std::string xhtml =
      runCommand("pdftotext -bbox -f " + pageArg + " -l " + pageArg + " " + shellQuoted(pdf) + " - 2>/dev/null");
  static const std::regex word(
      "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>");
  std::vector<PdfWord> words;
  for (auto it = std::sregex_iterator(xhtml.begin(), xhtml.end(), word); it != std::sregex_iterator(); ++it)
    words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
  return words;
}

// "a / b" for every two words whose boxes overlap by more than `tolerance` points both ways.
inline std::vector<std::string> overlappingWords(const std::vector<PdfWord>& words, double tolerance = 0.1) {
  std::vector<std::string> pairs;
  for (std::size_t i = 0; i < words.size(); ++i)
    for (std::size_t j = i + 1; j < words.size(); ++j) {
      const PdfWord& a = words[i];
      const PdfWord& b = words[j];
      const double x = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin);
      const double y = std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin);
      if (x > tolerance && y > tolerance)
        pairs.push_back(a.text + " / " + b.text);
    }
  return pairs;
}

} // namespace foliant::test
