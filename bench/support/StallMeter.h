#pragma once
// How long the user interface could not answer: the longest gap between two ticks of a
// 5 ms timer on this thread, between start() and stop(). Beside that wall-clock gap, the
// meter reads this thread's own processor clock at every tick: the most processor time the
// thread spent in one turn is what truly ran on the window's thread, which a busy machine
// (threads waiting for a core, page faults of other processes) does not inflate.
// With FOLIANT_STALL_TRACE set, stop() prints both turns' spans on the monotonic clock to
// standard error, for finding them in a profile taken with `perf record -k CLOCK_MONOTONIC`.

#include "bench/support/BenchTiming.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace foliant::bench {

// One measured run.
struct StallFigures {
  double wallMs = 0;           // the longest gap between two ticks
  double wallAtSeconds = 0;    // when that gap began, after start()
  double cpuOfWallMs = 0;      // the thread's processor time within that gap
  double cpuMs = 0;            // the most processor time the thread spent between two ticks
  double cpuAtSeconds = 0;     // when that turn began, after start()
};

class StallMeter : public QObject {
public:
  StallMeter() {
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
  }

  void start() {
    m_clock.start();
    m_last = 0;
    m_lastCpu = threadCpuNs();
    m_figures = {};
    m_timer.start();
  }
  // Stops the ticks; the step that ran after the last tick counts too.
  StallFigures stop() {
    m_timer.stop();
    tick();
    if (qEnvironmentVariableIsSet("FOLIANT_STALL_TRACE")) {
      const double origin = static_cast<double>(m_clock.msecsSinceReference()) / 1e3;
      std::fprintf(stderr, "stall meter: longest gap %.1f ms from %.6f s, most processor time %.1f ms from %.6f s\n",
                   m_figures.wallMs, origin + m_figures.wallAtSeconds, m_figures.cpuMs, origin + m_figures.cpuAtSeconds);
    }
    return m_figures;
  }
  // The longest gap in ms.
  double stopMs() { return stop().wallMs; }

  [[nodiscard]] const StallFigures& figures() const { return m_figures; }
  [[nodiscard]] double longestMs() const { return m_figures.wallMs; }
  // When the longest gap began, in seconds after start().
  [[nodiscard]] double longestAtSeconds() const { return m_figures.wallAtSeconds; }
  [[nodiscard]] double elapsedSeconds() const { return static_cast<double>(m_clock.nsecsElapsed()) / 1e9; }

private:
  static qint64 threadCpuNs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec;
  }

  void tick() {
    const qint64 now = m_clock.nsecsElapsed();
    const qint64 cpu = threadCpuNs();
    const double gapMs = static_cast<double>(now - m_last) / 1e6;
    const double cpuMs = static_cast<double>(cpu - m_lastCpu) / 1e6;
    if (gapMs > m_figures.wallMs) {
      m_figures.wallMs = gapMs;
      m_figures.wallAtSeconds = static_cast<double>(m_last) / 1e9;
      m_figures.cpuOfWallMs = cpuMs;
    }
    if (cpuMs > m_figures.cpuMs) {
      m_figures.cpuMs = cpuMs;
      m_figures.cpuAtSeconds = static_cast<double>(m_last) / 1e9;
    }
    m_last = now;
    m_lastCpu = cpu;
  }

  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_last = 0;
  qint64 m_lastCpu = 0;
  StallFigures m_figures;
};

// Best / median of a path's runs, as "stall 53 / 148 ms, thread 21 / 24 ms cpu": the longest
// wall-clock gap, then the window thread's most processor time in one turn.
inline std::string stallSummary(const std::vector<StallFigures>& runs) {
  std::vector<double> wall, cpu;
  for (const StallFigures& r : runs) {
    wall.push_back(r.wallMs);
    cpu.push_back(r.cpuMs);
  }
  if (runs.empty())
    return "no runs";
  char text[96];
  std::snprintf(text, sizeof text, "stall %6.0f / %6.0f ms, thread %5.0f / %5.0f ms cpu",
                *std::min_element(wall.begin(), wall.end()), median(wall), *std::min_element(cpu.begin(), cpu.end()),
                median(cpu));
  return text;
}

} // namespace foliant::bench
