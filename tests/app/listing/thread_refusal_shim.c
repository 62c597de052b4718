// Preloaded by the tests: pthread_create succeeds for the first FOLIANT_THREADS_ALLOWED
// threads of the process and fails with EAGAIN after, as it does when a process or the
// system is out of threads. At the end the number refused goes to standard error.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>

typedef int (*CreateFunction)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

static atomic_int started;
static atomic_int refused;

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*body)(void*), void* argument) {
  const char* allowed = getenv("FOLIANT_THREADS_ALLOWED");
  if (allowed != NULL && atomic_fetch_add(&started, 1) >= atoi(allowed)) {
    atomic_fetch_add(&refused, 1);
    return EAGAIN;
  }
  static CreateFunction real;
  if (real == NULL) real = (CreateFunction)dlsym(RTLD_NEXT, "pthread_create");
  return real(thread, attributes, body, argument);
}

__attribute__((destructor)) static void reportRefused(void) {
  fprintf(stderr, "threads refused: %d\n", atomic_load(&refused));
}
