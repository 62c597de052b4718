#include "app/core/ProcessSettings.h"

#include <clocale>
#include <ctime>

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
#endif
  // The user's locale for the C library's number texts (FormatFileSize's decimal separator).
  std::setlocale(LC_ALL, "");
  // The time zone as it is at start: local times are made from it without asking again.
  tzset();
}

} // namespace foliant
