#pragma once
// A printer that exists only in memory: by default a 600-dpi A4 printer with 100-pixel
// margins it cannot print on. Every page is recorded as a metafile, so tests can read,
// replay or render what was printed. It also stands in where no printer is installed.

#include "platform/gfx/EmfRecorder.h"
#include "platform/print/Printer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace foliant {

class FakePrinter final : public Printer {
public:
  struct Config {
    std::string name = "Fake A4 600 dpi";
    int dpi = 600;
    PaperSize paper = PaperSize::A4;
    int offsetPx = 100; // unprintable margin on every side
  };

  FakePrinter() : FakePrinter(Config{}) {}
  explicit FakePrinter(Config config);

  [[nodiscard]] std::string name() const override { return m_config.name; }
  [[nodiscard]] PrinterCaps caps() const override;
  void setOrientation(PrinterOrientation orientation) override;
  [[nodiscard]] PrinterOrientation orientation() const override { return m_orientation; }
  void setPaperSize(PaperSize paper) override;
  void setJobName(const std::string& name) override { m_jobName = name; }
  [[nodiscard]] std::string jobName() const override { return m_jobName; }

  void beginDoc() override;
  void newPage() override;
  void endDoc() override;
  void abort() override;
  [[nodiscard]] bool printing() const override { return m_recorder != nullptr; }
  [[nodiscard]] int pageNumber() const override { return m_recorder ? static_cast<int>(m_current.size()) + 1 : 0; }
  Canvas& canvas() override;
  // Replays the page into the current page's metafile, shifted to the target's corner. The
  // recording cannot scale, so a target of another size is kept in placements() for tests
  // to check and the page is replayed at its own size.
  void drawPage(const EmfReader& page, const Rect& target) override;
  struct Placement {
    int pageNumber;
    Rect target;
    Size pageSize; // the placed metafile's reference size in pixels
  };
  [[nodiscard]] const std::vector<Placement>& placements() const { return m_placements; }

  // Pages of the last finished job, as metafile bytes.
  [[nodiscard]] const std::vector<std::vector<std::uint8_t>>& pages() const { return m_pages; }
  // Finished and aborted jobs so far, and the job name each finished one had.
  [[nodiscard]] int finishedJobs() const { return m_finishedJobs; }
  [[nodiscard]] int abortedJobs() const { return m_abortedJobs; }
  [[nodiscard]] const std::string& lastJobName() const { return m_lastJobName; }
  // Makes the next beginDoc or newPage fail, to exercise error paths.
  void failNext(bool fail) { m_failNext = fail; }

private:
  void startPage();
  void checkFailure(const char* what);

  Config m_config;
  PrinterOrientation m_orientation = PrinterOrientation::Portrait;
  std::string m_jobName;
  std::unique_ptr<EmfRecorder> m_recorder;
  std::vector<std::vector<std::uint8_t>> m_current;
  std::vector<std::vector<std::uint8_t>> m_pages;
  int m_finishedJobs = 0;
  int m_abortedJobs = 0;
  std::string m_lastJobName;
  bool m_failNext = false;
  std::vector<Placement> m_placements;
};

} // namespace foliant
