/*
 * Remembers the last state and value shown and passes every change on to the sink when one is set.
 * Each event method picks a state and value and goes through show, so state() and value() follow
 * events even when there is no sink.
 */
#include "app/core/TaskbarProgress.h"

namespace foliant {

void TaskbarProgress::show(TaskbarProgressState state, int value) {
  m_state = state;
  m_value = value;
  if (m_sink != nullptr)
    m_sink->showTaskbarProgress(state, value);
}

void TaskbarProgress::progressShown() { show(TaskbarProgressState::Indeterminate, m_value); }

void TaskbarProgress::progressMoved(int position, int maximum) {
  if (position == maximum)
    show(TaskbarProgressState::Normal, 100);
}

void TaskbarProgress::progressClosed() { show(TaskbarProgressState::Normal, 100); }

void TaskbarProgress::stopRequested() { show(TaskbarProgressState::Error, 100); }

void TaskbarProgress::mousePressed() {
  // Only a finished bar, with value 100 left by progressClosed, stopRequested or a move to the
  // maximum, is cleared.
  if (m_value == 100)
    show(TaskbarProgressState::None, 0);
}

void TaskbarProgress::clear() { show(TaskbarProgressState::None, 0); }

} // namespace foliant
