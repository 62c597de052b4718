// The waits of the outputs (a sort's end, the column values) run the event loop from inside
// an event's handler: a worker's hand-over already queued behind that event must reach them.
#include "app/core/EventWait.h"
#include "tests/support/EventGuard.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <thread>
#include <utility>

using namespace foliant;

namespace {

enum class PostedWhen { BeforeTheHandlersCall, FromInsideTheHandler, BehindTheHandlersCall };

// A worker thread posts to `receiver` what sets `arrived`, as a reader's or a sort's worker
// hands its work over.
void postFromWorker(QObject& receiver, bool& arrived) {
  std::thread([&] { QMetaObject::invokeMethod(&receiver, [&arrived] { arrived = true; }, Qt::QueuedConnection); })
      .join();
}

} // namespace

TEST(EventWaitTest, AWaitInsideAnEventsHandlerTakesTheHandOverQueuedAnywhere) {
  const std::pair<PostedWhen, const char*> cases[] = {
      {PostedWhen::BeforeTheHandlersCall, "before the handler's call"},
      {PostedWhen::FromInsideTheHandler, "from inside the handler"},
      {PostedWhen::BehindTheHandlersCall, "behind the handler's call"},
  };
  for (const auto& [when, name] : cases) {
    SCOPED_TRACE(name);
    QObject receiver;
    bool arrived = false;
    bool handled = false;
    bool waitEnded = false;
    if (when == PostedWhen::BeforeTheHandlersCall)
      postFromWorker(receiver, arrived);
    QMetaObject::invokeMethod(
        &receiver,
        [&] {
          if (when == PostedWhen::FromInsideTheHandler)
            postFromWorker(receiver, arrived);
          // The guard only: without it a lost hand-over would hang the test.
          QTimer wake;
          wake.start(10);
          QElapsedTimer waited;
          waited.start();
          while (!arrived && waited.elapsed() < test::kEventGuardMs)
            waitForEvents([&] { return arrived; });
          waitEnded = arrived;
          handled = true;
        },
        Qt::QueuedConnection);
    // Queued behind the call whose handler waits for it, before the loop runs either.
    if (when == PostedWhen::BehindTheHandlersCall)
      postFromWorker(receiver, arrived);
    QCoreApplication::processEvents();
    EXPECT_TRUE(handled);
    EXPECT_TRUE(waitEnded);
  }
}
