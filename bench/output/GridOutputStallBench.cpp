// The staging grid's outputs of a long list in the real main window (offscreen), each run as
// the user runs it, from the command to its end, while a 5 ms timer probe measures the
// window's longest stall: Save and Preview as delimited text (comma and tab), XLS, HTML,
// fixed-width text and RTF, the two clipboard copies, and the grid's Print Preview up to
// its window (the steps before any page). The save dialog answers at once with a file of a
// temporary folder, a preview's file is not opened, and the print preview closes as it
// shows. The outputs run interleaved; best and median of the repeats.
//
//   bench_grid_output_stall [TREE [FILES [REPEATS [PATH-SUBSTRING]]]]
//     (default /tmp/foliant-output-bench-tree, 200000 files, 3 repeats, every path)

#include "app/gridpreview/TGridPreviewDialog.h"
#include "app/outputs/TFormOutputs.h"
#include "bench/output/BenchListing.h"
#include "bench/output/BenchWindow.h"
#include "bench/support/StallMeter.h"
#include "output/commands/OutputCodes.h"
#include "output/commands/OutputFiles.h"
#include "platform/print/FakePrinter.h"
#include "prefs/TCustomPrefs.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace foliant;
namespace fs = std::filesystem;

namespace {

struct Path {
  Path(std::string name, std::function<TOutputStatus()> run) : name(std::move(name)), run(std::move(run)) {}
  std::string name;
  std::function<TOutputStatus()> run;
  std::vector<bench::StallFigures> stalls;
  std::vector<double> seconds;
};

} // namespace

int main(int argc, char** argv) {
  const std::string tree = argc > 1 ? argv[1] : "/tmp/foliant-output-bench-tree";
  const int files = argc > 2 ? std::atoi(argv[2]) : 200000;
  const int repeats = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  const std::string only = argc > 4 ? argv[4] : "";
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bench::makeTree(tree, files);
  const fs::path folder = fs::temp_directory_path() / ("foliant-grid-output-stall-" + std::to_string(getpid()));
  fs::create_directories(folder);

  bench::BenchWindow window(tree, folder / "settings.xml");
  TForm1& form = window.form();
  const TMainWindowParts& parts = window.parts();

  TFormOutputs& outputs = parts.outputs;
  bench::StallMeter meter;
  std::optional<bench::StallFigures> stall;
  double seconds = 0;
  fs::path saved;
  // The last save's file is removed after its run, outside the measure: freeing a large
  // file's blocks can hold the thread that removes it for tens of milliseconds.
  outputs.SaveDialog = [&](const TSaveDialogRequest& request) {
    saved = folder / ("saved." + request.DefaultExtension);
    return std::optional<fs::path>(saved);
  };
  outputs.OpenFile = [](const fs::path&, const fs::path&) { return 42; };
  outputs.TemporaryFolder = [&] { return folder; };
  outputs.MakePrinter = [] { return std::make_unique<FakePrinter>(); };
  // The steps before the pages end where the preview window opens.
  outputs.GridPreviewOpening = [&](TGridPreviewDialog& dialog) {
    stall = meter.stop();
    seconds = meter.elapsedSeconds();
    QTimer::singleShot(0, &dialog, &QDialog::reject);
  };
  TCustomPrefs& prefs = *form.prefs();
  QComboBox* exportType = form.controls().cbExportType;
  const auto listOutput = [&](int type, const char* delimiter, TOutputMode mode) {
    return [&, type, delimiter, mode] {
      prefs.Delimiter = delimiter;
      exportType->setCurrentIndex(type);
      return outputs.btnPreviewSaveClick(mode);
    };
  };
  std::vector<Path> paths;
  const struct {
    const char* name;
    int type;
    const char* delimiter;
  } formats[] = {{"XLS", etXLS, ","},        {"CSV", etDelimited, ", Comma"},
                 {"TXT (tab)", etDelimited, "<TAB>"}, {"HTML", etHTML, ","},
                 {"fixed-width text", etFormattedText, ","}, {"RTF", etRTF, ","}};
  for (const auto& f : formats) {
    paths.emplace_back(std::string("Save as ") + f.name, listOutput(f.type, f.delimiter, mdSave));
    paths.emplace_back(std::string("Preview as ") + f.name, listOutput(f.type, f.delimiter, mdPreview));
  }
  paths.emplace_back("Copy to clipboard (text)", [&] { return outputs.btnClipBoardClick(0); });
  paths.emplace_back("Copy to clipboard (HTML)", [&] { return outputs.btnClipBoardClick(1); });
  paths.emplace_back("Print Preview, to its window", [&] { return outputs.actPrintPreviewExecute(); });
  std::erase_if(paths, [&](const Path& p) { return p.name.find(only) == std::string::npos; });

  for (int r = 0; r < repeats; ++r)
    for (Path& path : paths) {
      stall.reset();
      meter.start();
      const TOutputStatus status = path.run();
      if (!stall) {
        stall = meter.stop();
        seconds = meter.elapsedSeconds();
      }
      path.stalls.push_back(*stall);
      if (!saved.empty())
        fs::remove(std::exchange(saved, {}));
      path.seconds.push_back(seconds);
      if (status != TOutputStatus::Done)
        std::fprintf(stderr, "%s did not end as done\n", path.name.c_str());
    }
  std::printf("%d entries; window's longest stall, its thread's most processor time in one turn and time to the "
              "end, best / median of %d\n",
              parts.listing.controller().fileList().rowCount(), repeats);
  for (const Path& p : paths)
    std::printf("%-30s %s   took %6.2f / %6.2f s\n", p.name.c_str(), bench::stallSummary(p.stalls).c_str(),
                *std::min_element(p.seconds.begin(), p.seconds.end()), bench::median(p.seconds));
  form.close();
  fs::remove_all(folder);
  return 0;
}
