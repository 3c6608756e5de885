/* Loaded into a program with LD_PRELOAD by idle_bench.sh: some seconds after
 * the program first reads its steady clock, that clock jumps forward, so an
 * idle timeout of minutes (the viewer's screen saver) comes at once while
 * every other wait keeps its real length.
 *   CLOCK_JUMP_AFTER  seconds before the jump (default 2)
 *   CLOCK_JUMP_BY     seconds the clock jumps (default 400)
 * Only CLOCK_MONOTONIC moves; the time of day and the kernel's own timeouts
 * stay as they are. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <time.h>

typedef int (*clock_gettime_fn)(clockid_t, struct timespec*);

static double setting(const char* name, double otherwise) {
  const char* text = getenv(name);
  return text && *text ? atof(text) : otherwise;
}

int clock_gettime(clockid_t id, struct timespec* ts) {
  static clock_gettime_fn real;
  static long long first = -1;
  if (!real) real = (clock_gettime_fn)dlsym(RTLD_NEXT, "clock_gettime");
  int result = real(id, ts);
  if (result != 0 || id != CLOCK_MONOTONIC) return result;
  long long now = (long long)ts->tv_sec * 1000000000LL + ts->tv_nsec;
  if (first < 0) first = now;
  if (now - first >= (long long)(setting("CLOCK_JUMP_AFTER", 2) * 1e9)) {
    now += (long long)(setting("CLOCK_JUMP_BY", 400) * 1e9);
    ts->tv_sec = now / 1000000000LL;
    ts->tv_nsec = now % 1000000000LL;
  }
  return result;
}
