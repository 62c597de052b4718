#pragma once
// Work that touches nothing of the window, run on a worker while the window's progress
// dialog follows its steps and offers a Cancel: the window stays painted however long the
// work takes, and takes no input meanwhile (the progress dialog holds it back).

#include "output/commands/BackgroundWork.h"

#include <functional>

namespace foliant {

class TForm1;

struct TBackgroundProgress {
  // A new stretch of the work began (positions 0..maximum), and the work came to a position.
  std::function<void(int maximum)> started;
  std::function<void(int position)> moved;
  // Shows the progress dialog where it is hidden (a question hid it), once its Cancel is
  // in; without it a hidden dialog stays hidden.
  std::function<void()> show;
};

// Runs `work` on a worker, moving `progress` from the window's thread. True when it ended,
// false when the user cancelled it; its failures are passed on. Without a thread to spare
// the work runs here, the progress moved by its steps. The progress dialog, when shown,
// gets a Cancel button for the time of the work, before the work begins.
bool RunInBackgroundWithProgress(TForm1& form, const std::function<void(TBackgroundWork&)>& work,
                                 const TBackgroundProgress& progress);

} // namespace foliant
