#pragma once
// Qt fills large areas and converts images on the threads of its global pool, and waits for
// them. A pool thread that cannot be started (the process out of threads) loses its task,
// so the window's thread waits for ever, and counts as busy to the end, where the
// application waits for it for ever. So the pool takes its threads once, before anything
// else of the program starts one, keeps them for the session (a thread that expired would
// have to be started again) and never asks for more.

namespace foliant {

// Called in main before the application object; the number of threads the pool got.
int KeepQtPoolThreads();

} // namespace foliant
