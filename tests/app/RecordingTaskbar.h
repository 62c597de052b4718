#pragma once

#include "platform/os/TaskbarProgressSink.h"

namespace foliant::test {

// A taskbar button that only remembers what it was last told to show.
class RecordingTaskbar : public TaskbarProgressSink {
public:
  void showTaskbarProgress(TaskbarProgressState state, int percent) override {
    last = state;
    lastPercent = percent;
  }
  TaskbarProgressState last = TaskbarProgressState::None;
  int lastPercent = -1;
};

} // namespace foliant::test
