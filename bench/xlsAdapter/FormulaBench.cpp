// bench_xls_formula: encodes 10^5 =HYPERLINK("...") formulas with 100-character paths into
// FORMULA records (the hyperlink column of a large listing), then decodes them back to
// text, and prints the time per formula for each direction.

#include "bench/support/BenchTiming.h"
#include "bench/xlsAdapter/BenchTemplateGlobals.h"
#include "xlsAdapter/formula/FormulaCells.h"
#include "xlsAdapter/formula/FormulaTokens.h"
#include "xlsAdapter/formula/WorkbookFormulaContext.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using foliant::bench::Clock;
using foliant::bench::secondsSince;

// Each formula's path is exactly kPathLength characters, so every formula has the same length.
constexpr std::size_t kFormulaCount = 100'000;
constexpr std::size_t kPathLength = 100;

// Pads the prefix and index with letters up to 96 characters, then adds ".txt" for 100. Each
// letter comes from the current length: the prefix is 28 characters, so index 0 gives "…/0/" at
// 30, and the first pad letter is 'a' + 30 % 26 = 'e'.
std::string Path(std::size_t index) {
  std::string path = "/home/user/projects/listing/" + std::to_string(index) + "/";
  while (path.size() < kPathLength - 4) {
    path += static_cast<char>('a' + path.size() % 26);
  }
  return path + ".txt";
}

void Report(const char* what, double seconds) {
  std::printf("%-40s %8.3f s  %6.2f us per formula\n", what, seconds, seconds * 1e6 / kFormulaCount);
}

} // namespace

int main() {
  using namespace foliant;
  TWorkbookGlobals globals;
  bench::LoadTemplateGlobals(globals);
  TWorkbookFormulaContext context(globals);

  std::vector<std::string> formulas;
  formulas.reserve(kFormulaCount);
  for (std::size_t i = 0; i < kFormulaCount; ++i) {
    formulas.push_back("=HYPERLINK(" + QuoteFormulaString(Path(i)) + ")");
  }

  std::vector<std::unique_ptr<TFormulaRecord>> records;
  records.reserve(kFormulaCount);
  auto start = Clock::now();
  for (std::size_t i = 0; i < kFormulaCount; ++i) {
    // i % 65536 keeps the first argument within uint16_t. The cached value is the path itself, and
    // Path(i) is rebuilt inside the timed loop, so its cost counts toward encoding.
    records.push_back(CreateFormulaRecord(static_cast<std::uint16_t>(i % 65536), 5, 15, formulas[i], context,
                                          TXlsValue::Text(Path(i))));
  }
  Report("encode into FORMULA records", secondsSince(start));

  start = Clock::now();
  std::size_t mismatches = 0;
  for (std::size_t i = 0; i < kFormulaCount; ++i) {
    // Decoding must reproduce the exact source text, quotes included; any difference counts as one
    // mismatch.
    mismatches += GetFormulaText(*records[i], &context) == formulas[i] ? 0 : 1;
  }
  Report("decode back to text", secondsSince(start));
  std::printf("formula length %zu characters, %zu token bytes, %zu mismatches\n", formulas[0].size(),
              std::size_t{records[0]->TokenLength()}, mismatches);
  // A nonzero exit status reports that at least one formula did not survive the round trip.
  return mismatches == 0 ? 0 : 1;
}
