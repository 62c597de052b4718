// bench_xls [FOLDER]: times the shared string table (10^5 distinct 100-character strings and
// 10^5 repeats, saved with CONTINUE and EXTSST) and the copy-write of a 7.5 MB workbook
// stream into the template's container (the DIFAT path), with the peak memory it takes.

#include "bench/support/BenchTiming.h"
#include "resources/xls/XlsTemplateResource.h"
#include "xlsAdapter/base/XlsByteStreams.h"
#include "xlsAdapter/ole2/Ole2File.h"
#include "xlsAdapter/ole2/Ole2Sink.h"
#include "xlsAdapter/ole2/Ole2Source.h"
#include "xlsAdapter/strings/SST.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using foliant::bench::Clock;
using foliant::bench::secondsSince;

long PeakRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

constexpr std::size_t kStreamSize = 7'500'000;

std::vector<std::uint8_t> WorkbookStream() {
  std::vector<std::uint8_t> stream(kStreamSize);
  std::uint32_t x = 1;
  for (auto& b : stream) {
    x = x * 1664525 + 1013904223;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  return stream;
}

// Writes the stream in record-sized pieces, as the record savers do.
double CopyWrite(const std::vector<std::uint8_t>& stream, foliant::TOle2Sink& sink) {
  const auto start = Clock::now();
  const foliant::TOle2MemorySource source(foliant::XlsTemplateResource());
  foliant::TOle2File file(source);
  file.BeginCopyWrite(sink, u"Workbook");
  for (std::size_t at = 0; at < stream.size(); at += 8228) {
    file.WriteData(stream.data() + at, std::min<std::size_t>(8228, stream.size() - at));
  }
  file.FinishCopyWrite();
  return secondsSince(start);
}

void BenchContainer(const std::filesystem::path& folder) {
  const auto stream = WorkbookStream();
  // Peak memory is measured once per kind of output, the file first (it keeps one copy of
  // the container), then memory (which hands the container back as one array as well).
  const long baseline = PeakRssKiB();
  {
    foliant::TOle2FileSink sink(folder / "bench-large.xls");
    const double seconds = CopyWrite(stream, sink);
    std::printf("container copy-write to a file (atomic), 7.5 MB stream: %.3f s\n", seconds);
  }
  std::filesystem::remove(folder / "bench-large.xls");
  const long afterFile = PeakRssKiB();
  {
    foliant::TOle2MemorySink sink;
    const double seconds = CopyWrite(stream, sink);
    std::printf("container copy-write to memory, 7.5 MB stream: %.3f s, %zu bytes\n", seconds, sink.TakeBytes().size());
  }
  const long afterMemory = PeakRssKiB();
  const auto ratio = [](long kib) { return static_cast<double>(kib) * 1024.0 / kStreamSize; };
  std::printf("peak memory beyond the stream itself: file %.2f x, memory %.2f x the stream size\n",
              ratio(afterFile - baseline), ratio(afterMemory - baseline));
}

void BenchSst() {
  std::vector<std::string> texts;
  texts.reserve(100'000);
  for (int i = 0; i < 100'000; ++i) {
    std::string text = "text " + std::to_string(i) + " ";
    text.resize(100, static_cast<char>('a' + i % 26));
    texts.push_back(std::move(text));
  }
  foliant::TSST sst;
  auto start = Clock::now();
  for (const auto& text : texts) {
    (void)sst.AddString(text);
  }
  const double distinct = secondsSince(start);
  start = Clock::now();
  for (const auto& text : texts) {
    (void)sst.AddString(text);
  }
  const double repeats = secondsSince(start);
  std::printf("SST: 10^5 distinct adds %.3f s (%.0f ns each), 10^5 repeats %.3f s (%.0f ns each)\n", distinct,
              distinct * 1e4, repeats, repeats * 1e4);
  start = Clock::now();
  const std::int64_t size = sst.TotalSize();
  const double sizing = secondsSince(start);
  foliant::TMemoryByteSink sink;
  start = Clock::now();
  sst.SaveToStream(sink);
  const double saving = secondsSince(start);
  std::printf("SST: sizing %.3f s, save with CONTINUE and EXTSST %.3f s, %lld bytes (%s)\n", sizing, saving,
              static_cast<long long>(size), sink.Bytes().size() == static_cast<std::size_t>(size) ? "size matches" : "SIZE MISMATCH");
}

} // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
  BenchContainer(folder);
  BenchSst();
  return 0;
}
