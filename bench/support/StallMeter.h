#pragma once
// How long the user interface could not answer: the longest gap between two ticks of a
// 5 ms timer on this thread, between start() and stop().

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace foliant::bench {

class StallMeter : public QObject {
public:
  StallMeter() {
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
  }

  void start() {
    m_clock.start();
    m_last = 0;
    m_longest = 0;
    m_at = 0;
    m_timer.start();
  }
  // Stops the ticks; the step that ran after the last tick counts too. The longest gap in ms.
  double stopMs() {
    m_timer.stop();
    tick();
    return longestMs();
  }

  [[nodiscard]] double longestMs() const { return static_cast<double>(m_longest) / 1e6; }
  // When the longest gap began, in seconds after start().
  [[nodiscard]] double longestAtSeconds() const { return static_cast<double>(m_at) / 1e9; }
  [[nodiscard]] double elapsedSeconds() const { return static_cast<double>(m_clock.nsecsElapsed()) / 1e9; }

private:
  void tick() {
    const qint64 now = m_clock.nsecsElapsed();
    if (now - m_last > m_longest) {
      m_longest = now - m_last;
      m_at = m_last;
    }
    m_last = now;
  }

  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_last = 0;
  qint64 m_longest = 0;
  qint64 m_at = 0;
};

} // namespace foliant::bench
