#include "output/commands/BackgroundWork.h"

namespace foliant {

void TBackgroundWork::throwIfStopped() const {
  if (m_stop)
    throw WorkCancelled();
}

void TBackgroundWork::start(int maximum) {
  throwIfStopped();
  m_position = 0;
  m_maximum = maximum;
  ++m_stretch;
  if (m_watchers.started)
    m_watchers.started(maximum);
}

void TBackgroundWork::step(int position) {
  throwIfStopped();
  m_position = position;
  if (m_watchers.stepped)
    m_watchers.stepped(position);
}

bool RunWork(const std::function<void(TBackgroundWork&)>& work, TBackgroundWork& state) {
  try {
    work(state);
    return true;
  } catch (const WorkCancelled&) {
    return false;
  }
}

} // namespace foliant
