// bench_xls_cells: writes 65,536 rows x 10 columns of text cells into a worksheet's cell
// store row by row (as the grid export does), then fixes the rows, sizes the sheet's cell
// records and serialises them (DIMENSIONS, ROW records and LABELSST cells in blocks of 32
// rows). Prints the time of each step, the time per cell for a quarter and for the whole
// sheet (equal when the store is linear), and the store's memory.

#include "bench/support/BenchTiming.h"
#include "bench/support/ProcessMemory.h"
#include "bench/xlsAdapter/BenchTemplateGlobals.h"
#include "xlsAdapter/base/XlsByteStreams.h"
#include "xlsAdapter/cells/Cells.h"
#include "xlsAdapter/cells/ColInfoList.h"

#include <cstdio>
#include <string>

namespace {

using foliant::bench::Clock;
using foliant::bench::secondsSince;
constexpr int kColumns = 10;

// A byte sink that only counts (the bytes a save produces, without keeping them).
class CountingSink final : public foliant::TXlsByteSink {
public:
  void WriteData(const void*, std::size_t count) override { m_size += count; }
  [[nodiscard]] std::uint64_t GetPosition() const override { return m_size; }

private:
  std::uint64_t m_size = 0;
};

// Fills Rows rows and returns the seconds it took.
double Fill(foliant::TCells& cells, int rows) {
  using namespace foliant;
  const auto start = Clock::now();
  std::string text;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      text = "file " + std::to_string(row) + " col " + std::to_string(column) + ".txt";
      cells.CellList().SetValue(row, column, TXlsCellValue{TXlsValue::Text(text), -1, false}, false);
    }
  }
  return secondsSince(start);
}

} // namespace

int main() {
  using namespace foliant;
  {
    TWorkbookGlobals globals;
    bench::LoadTemplateGlobals(globals);
    TColInfoList colInfo;
    TCells cells(globals, colInfo);
    const int quarter = 16384;
    const double seconds = Fill(cells, quarter);
    std::printf("%-44s %8.3f s  %6.3f us per cell\n", "16,384 rows x 10 text cells", seconds,
                seconds * 1e6 / (quarter * kColumns));
  }

  TWorkbookGlobals globals;
  bench::LoadTemplateGlobals(globals);
  const double residentBefore = foliant::bench::statusMb("VmRSS");
  TColInfoList colInfo;
  TCells cells(globals, colInfo);
  const int rows = 65536;
  const double fillSeconds = Fill(cells, rows);
  std::printf("%-44s %8.3f s  %6.3f us per cell\n", "65,536 rows x 10 text cells", fillSeconds,
              fillSeconds * 1e6 / (double(rows) * kColumns));
  const double residentFilled = foliant::bench::statusMb("VmRSS");

  auto start = Clock::now();
  cells.FixRows();
  const std::int64_t size = cells.TotalSize();
  const double sizeSeconds = secondsSince(start);
  std::printf("%-44s %8.3f s  %lld bytes\n", "fix rows and size the cell records", sizeSeconds,
              static_cast<long long>(size));

  start = Clock::now();
  (void)globals.SST().TotalSize();  // gives the strings their indexes
  CountingSink sstSink;
  globals.SST().SaveToStream(sstSink);
  std::printf("%-44s %8.3f s  %llu bytes\n", "shared string table (655,360 strings)", secondsSince(start),
              static_cast<unsigned long long>(sstSink.GetPosition()));

  start = Clock::now();
  CountingSink sink;
  cells.SaveToStream(sink);
  std::printf("%-44s %8.3f s  %llu bytes\n", "serialise the cell records", secondsSince(start),
              static_cast<unsigned long long>(sink.GetPosition()));
  const TSheetDimensions d = cells.Dimensions();
  std::printf("DIMENSIONS rows %u..%u columns %u..%u\n", d.FirstRow, d.LastRowPlus1, d.FirstColumn, d.LastColumnPlus1);
  std::printf("memory: %.1f MB resident after filling (%.1f MB for the store and its strings), peak %.1f MB\n",
              residentFilled, residentFilled - residentBefore, foliant::bench::statusMb("VmHWM"));
  return static_cast<std::int64_t>(sink.GetPosition()) == size ? 0 : 1;
}
