#pragma once
// A wait for a state that the event loop brings about (a worker's values handed over, a
// sort's end), run from inside an event's handler (a queued call, a progress step that lets
// the windows repaint). The event loop nested there delivers the events queued behind the one
// being handled only once something new is posted: a hand-over queued just before would wait
// for the outer loop, which waits for us. They are delivered here first.

#include <QCoreApplication>
#include <QEventLoop>

namespace foliant {

// One turn of a wait for `done`: the queued events, then, unless `done` holds already, the
// next event that comes.
template <class Done>
void waitForEvents(Done done, QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents) {
  QCoreApplication::sendPostedEvents();
  if (!done())
    QCoreApplication::processEvents(flags | QEventLoop::WaitForMoreEvents);
}

} // namespace foliant
