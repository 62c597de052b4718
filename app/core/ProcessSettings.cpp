#include "app/core/ProcessSettings.h"

#include <clocale>
#include <ctime>
#include <pthread.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace foliant {

void ApplyProcessSettings() {
#ifdef __GLIBC__
  // Printing (Qt's PDF engine, which also feeds the system's printers) takes two 16 MiB
  // buffers to compress every page and frees them again. With the C library's defaults each
  // page then gets fresh memory from the system and faults it in, which took half the time
  // of a table print. Taking buffers of up to 32 MiB from the heap and keeping up to 64 MiB
  // of it free lets every page reuse the last page's.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  // Each thread that allocates would get a heap arena of its own, up to eight a processor,
  // each holding 64 MiB of address space: seven held 447 MiB of an idle window's 700, and
  // under a limit on the address space (ulimit -v) the window could not even be drawn. One
  // arena beside the main one keeps the threads apart enough; their caches spare them most
  // of the locking, and large buffers have mappings of their own (TMappedVector).
  mallopt(M_ARENA_MAX, kHeapArenas);
#endif
  // Threads get stacks of kThreadStackBytes, not the 8 MiB of the process's stack limit: 17
  // of them held 136 MiB. The window's own thread keeps the process's stack.
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) == 0) {
    if (pthread_attr_setstacksize(&attributes, kThreadStackBytes) == 0)
      pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
  }
  // The user's locale for the C library's number texts (FormatFileSize's decimal separator).
  std::setlocale(LC_ALL, "");
  // The time zone as it is at start: local times are made from it without asking again.
  tzset();
}

} // namespace foliant
