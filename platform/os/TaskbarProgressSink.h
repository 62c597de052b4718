#pragma once
// Where the progress shown on the program's taskbar button goes.

namespace foliant {

enum class TaskbarProgressState { None, Indeterminate, Normal, Error, Paused };

// Receives every change of the taskbar progress; `percent` is 0 to 100. A desktop without
// such a display gets a sink that does nothing.
class TaskbarProgressSink {
public:
  virtual ~TaskbarProgressSink() = default;
  virtual void showTaskbarProgress(TaskbarProgressState state, int percent) = 0;
};

} // namespace foliant
