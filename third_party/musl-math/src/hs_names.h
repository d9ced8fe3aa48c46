/* Read ahead of every musl file here (-include). The C library's headers come
   first, so their declarations keep their own names; then musl's public and
   internal names get an hs_ prefix, so these copies never clash with the C
   library's (glibc's, or emscripten's own musl) and are never swapped for it. */
#ifndef HS_NAMES_H
#define HS_NAMES_H

#define _DEFAULT_SOURCE 1
#ifndef _WIN32 /* mingw-w64 has no features.h */
#include <features.h>
#endif
#include <float.h>
#include <math.h>
#include <stdint.h>

#if FLT_EVAL_METHOD != 0
#error "the simulation's math expects float and double arithmetic without excess precision"
#endif

/* musl's src/include/features.h */
#ifdef _WIN32 /* PE files have no symbol visibility */
#define hidden
#else
#define hidden __attribute__((__visibility__("hidden")))
#endif

#define sinf hs_sinf
#define cosf hs_cosf
#define sincosf hs_sincosf
#define atan2f hs_atan2f
#define atanf hs_atanf
#define expf hs_expf
#define hypot hs_hypot
#define __sindf hs___sindf
#define __cosdf hs___cosdf
#define __rem_pio2f hs___rem_pio2f
#define __rem_pio2_large hs___rem_pio2_large
#define __exp2f_data hs___exp2f_data
#define __math_oflowf hs___math_oflowf
#define __math_uflowf hs___math_uflowf
#define __math_xflowf hs___math_xflowf

#include "../include/hs_libm.h"

#endif
