#include "platform/fs/FileSystemAsk.h"

namespace foliant::detail {
namespace {

std::atomic<int> g_asksLeftBehind{0};

} // namespace

bool mayLeaveAnotherAskBehind() { return g_asksLeftBehind.load(std::memory_order_relaxed) < kMaxAsksLeftBehind; }

void askLeftBehind() { g_asksLeftBehind.fetch_add(1, std::memory_order_relaxed); }

void leftBehindAskReturned() { g_asksLeftBehind.fetch_sub(1, std::memory_order_relaxed); }

} // namespace foliant::detail
