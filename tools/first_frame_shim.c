// SPDX-License-Identifier: MIT
// Loaded into the real program by tools/first_frame.sh: notes when the first
// frame that is not all black goes to SDL (the intro's first picture; the
// frames the display shows while it measures its rate are black), in
// milliseconds since the moment in OV_T0 (seconds, as bash's
// $EPOCHREALTIME gives them), and writes that to the file OV_FIRST_FRAME.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef int (*update_fn)(void*, const void*, const void*, int);

int SDL_UpdateTexture(void* texture, const void* rect, const void* pixels, int pitch) {
  static update_fn real;
  static int seen;
  if (!real) real = (update_fn)dlsym(RTLD_NEXT, "SDL_UpdateTexture");
  if (!seen && pixels && !rect) {
    const uint32_t* px = (const uint32_t*)pixels;
    for (size_t i = 0; i < (size_t)640 * 480; ++i) {
      if (!px[i]) continue;
      struct timespec now;
      clock_gettime(CLOCK_REALTIME, &now);
      const char* t0 = getenv("OV_T0");
      const char* out = getenv("OV_FIRST_FRAME");
      const double ms = ((double)now.tv_sec + (double)now.tv_nsec / 1e9 - atof(t0 ? t0 : "0")) * 1e3;
      FILE* f = out ? fopen(out, "w") : NULL;
      if (f) {
        fprintf(f, "%.1f\n", ms);
        fclose(f);
      }
      seen = 1;
      break;
    }
  }
  return real(texture, rect, pixels, pitch);
}
