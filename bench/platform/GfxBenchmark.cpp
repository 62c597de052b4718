// Text measurement and page recording: the two costs every printed or exported list pays.

#include "platform/gfx/EmfPlayer.h"
#include "platform/gfx/EmfReader.h"
#include "platform/gfx/EmfRecorder.h"
#include "platform/gfx/FontTextMeasurer.h"
#include "platform/gfx/MeasuringCanvas.h"
#include "platform/gfx/PagePacker.h"
#include "platform/gfx/qt/EmfQtRenderer.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace foliant;

// A million file names like a recursive listing produces.
std::vector<std::string> fileNames(std::size_t n) {
  static const char* stems[] = {"report", "IMG_", "Quarterly budget", "setup", "notes", "Résumé", "data-export", "README"};
  static const char* exts[] = {".pdf", ".jpg", ".xlsx", ".exe", ".txt", ".docx", ".csv", ""};
  std::vector<std::string> names;
  names.reserve(n);
  // The stem changes with every name and the extension every eight names, so 64 names cover all
  // pairs. For example, i = 3 gives setup23757.pdf, since 3 * 7919 = 23757.
  for (std::size_t i = 0; i < n; ++i)
    names.push_back(std::string(stems[i % 8]) + std::to_string(i * 7919 % 100000) + exts[(i / 8) % 8]);
  return names;
}

void BM_MeasureFileNames(benchmark::State& state) {
  // The names are built before the timed loop, so only the textExtent calls are measured.
  const std::vector<std::string> names = fileNames(1000000);
  const FontTextMeasurer measurer;
  FontSpec fontSpec;
  fontSpec.name = "Tahoma";
  fontSpec.size = 8;
  for (auto _ : state) {
    long total = 0;
    for (const std::string& n : names)
      total += measurer.textExtent(fontSpec, n, 96).width;
    // Keeps the summed widths alive so the measuring loop is not optimised away.
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(names.size()));
  // An iteration-invariant rate counts the million strings of each iteration over the elapsed
  // time, and inverting it reports the time per string.
  state.counters["ns_per_string"] =
      benchmark::Counter(static_cast<double>(names.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MeasureFileNames)->Unit(benchmark::kMillisecond);

// 2,000 lines of four columns, 50 lines a page: record, pack, then read and replay.
std::vector<std::vector<std::uint8_t>> recordPages(int lines) {
  std::vector<std::vector<std::uint8_t>> pages;
  const DeviceInfo a4{600, 600, 4961, 7016};
  const std::vector<std::string> names = fileNames(static_cast<std::size_t>(lines));
  LogFont font;
  font.faceName = "Arial";
  font.height = -83; // 10 pt at 600 dpi
  std::unique_ptr<EmfRecorder> page;
  for (int i = 0; i < lines; ++i) {
    // Every 50th line finishes the current page and opens a new recorder, so 2000 lines give 40
    // pages. lines must be at least 1, because the last page is finished unconditionally after the
    // loop.
    if (i % 50 == 0) {
      if (page)
        pages.push_back(page->finish());
      page = std::make_unique<EmfRecorder>(a4);
      page->setFont(font);
      page->setBkMode(TRANSPARENT);
    }
    const int y = 300 + (i % 50) * 120;
    page->setBrush({BS_SOLID, i % 2 ? clWhite : clSilver});
    // The four cells share edges at x = 2300, 3000 and 3900 and together span 300 to 4661.
    page->textRect({300, y, 2300, y + 110}, {300, y}, names[static_cast<std::size_t>(i)]);
    page->textRect({2300, y, 3000, y + 110}, {2310, y}, std::to_string(i * 1024) + " bytes");
    page->textRect({3000, y, 3900, y + 110}, {3010, y}, "2024-06-11 12:00");
    page->textRect({3900, y, 4661, y + 110}, {3910, y}, "Document");
    page->moveTo({300, y + 115});
    page->lineTo({4661, y + 115});
  }
  pages.push_back(page->finish());
  return pages;
}

void BM_RecordPages(benchmark::State& state) {
  std::size_t bytes = 0, packed = 0;
  for (auto _ : state) {
    auto pages = recordPages(2000);
    // Reset on each iteration, so the counters give one recording's totals rather than a sum over
    // all iterations.
    bytes = packed = 0;
    for (const auto& p : pages) {
      bytes += p.size();
      packed += packBytes(p).size();
    }
    benchmark::DoNotOptimize(pages);
  }
  state.counters["emf_bytes"] = static_cast<double>(bytes);
  state.counters["packed_bytes"] = static_cast<double>(packed);
}
BENCHMARK(BM_RecordPages)->Unit(benchmark::kMillisecond);

void BM_ReadAndReplayPages(benchmark::State& state) {
  // Recorded once outside the loop, so each iteration only parses every page and replays it onto a
  // MeasuringCanvas sized from that page's header.
  const auto pages = recordPages(2000);
  for (auto _ : state) {
    for (const auto& p : pages) {
      const EmfReader reader(p);
      MeasuringCanvas canvas(deviceOf(reader.header()));
      playEmf(reader, canvas);
    }
  }
}
BENCHMARK(BM_ReadAndReplayPages)->Unit(benchmark::kMillisecond);

// One preview page (50 lines) rendered into a screen-sized image.
void BM_RenderPreviewPage(benchmark::State& state) {
  // 50 lines fill exactly one page, so pages[0] holds the whole recording.
  const auto pages = recordPages(50);
  const EmfReader reader(pages[0]);
  for (auto _ : state) {
    QImage img = renderEmfToImage(reader, 794, 1123);
    benchmark::DoNotOptimize(img);
  }
}
BENCHMARK(BM_RenderPreviewPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  // Set before the QGuiApplication is constructed, so Qt picks the offscreen platform and needs no
  // display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
