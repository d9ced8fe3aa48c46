/* Ours, not musl's: the same hs_ names forwarded to the C library, for
   -DHS_LIBC_MATH=ON builds that show what the shared functions are for (the
   replay hashes and tools/replay_diff.py then find the C library's last bits). */
#define _GNU_SOURCE
#include <math.h>

#include "hs_libm.h"

float hs_sinf(float x) { return sinf(x); }
float hs_cosf(float x) { return cosf(x); }
void hs_sincosf(float x, float* s, float* c) { sincosf(x, s, c); }
float hs_atan2f(float y, float x) { return atan2f(y, x); }
float hs_atanf(float x) { return atanf(x); }
float hs_expf(float x) { return expf(x); }
double hs_hypot(double x, double y) { return hypot(x, y); }
