#pragma once
// The taskbar button's progress, following the progress dialog and the Stop button.

#include "platform/os/TaskbarProgressSink.h"

namespace foliant {

class TaskbarProgress {
public:
  // `sink` may be null (no taskbar display); it must outlive this object.
  explicit TaskbarProgress(TaskbarProgressSink* sink = nullptr) : m_sink(sink) {}

  void setSink(TaskbarProgressSink* sink) { m_sink = sink; }

  // The progress dialog appeared: indeterminate.
  void progressShown();
  // The dialog moved; at its maximum the button shows a full normal bar.
  void progressMoved(int position, int maximum);
  // The dialog closed: full normal bar.
  void progressClosed();
  // Stop was pressed: full error bar.
  void stopRequested();
  // A mouse press anywhere clears a finished (100) progress.
  void mousePressed();
  // No progress at all (after a failure).
  void clear();

  [[nodiscard]] TaskbarProgressState state() const { return m_state; }
  [[nodiscard]] int value() const { return m_value; }

private:
  void show(TaskbarProgressState state, int value);

  TaskbarProgressSink* m_sink;
  TaskbarProgressState m_state = TaskbarProgressState::None;
  int m_value = 0;
};

} // namespace foliant
