#pragma once
// The settings that hold for the whole process: the C library's heap tuning, the locale and
// the time zone. They are made here and nowhere else, once, first thing in main (and in the
// benchmarks that stand in for main), before any thread starts: the heap tuning and the
// locale are not thread-safe to change, and a setting made later would make the program
// behave differently before and after it. Libraries never make them.

namespace foliant {

void ApplyProcessSettings();

} // namespace foliant
