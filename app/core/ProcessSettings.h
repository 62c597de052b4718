#pragma once
// The settings that hold for the whole process: the C library's heap tuning, the locale and
// the time zone. They are made here and nowhere else, once, first thing in main (and in the
// benchmarks that stand in for main), before any thread starts: the heap tuning and the
// locale are not thread-safe to change, and a setting made later would make the program
// behave differently before and after it. Libraries never make them.

#include <cstddef>

namespace foliant {

// The heap's arenas (the main one included), and the stack of every thread started later.
inline constexpr int kHeapArenas = 2;
inline constexpr std::size_t kThreadStackBytes = std::size_t{4} << 20;

void ApplyProcessSettings();

} // namespace foliant
