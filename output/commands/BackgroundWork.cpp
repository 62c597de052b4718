#include "output/commands/BackgroundWork.h"

#include "platform/os/FileCallThread.h"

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
  // The files the work saves stop waiting on a share that does not answer once the stop
  // is asked for.
  const ScopedFileCallStop filesStop(state.stopFlag());
  try {
    work(state);
    return true;
  } catch (const WorkCancelled&) {
    return false;
  } catch (...) {
    // A failure that the stop brought about (a save given up, whatever its writer made of
    // that) is the stop's.
    if (state.stopRequested())
      return false;
    throw;
  }
}

} // namespace foliant
