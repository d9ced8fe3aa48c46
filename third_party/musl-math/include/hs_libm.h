/* The math functions the simulation calls: musl's, compiled from source into every
   build and target, so the same angle gives the same bits on the desktop and in
   WebAssembly. Drawing and sound may keep using the C library's. */
#ifndef HS_LIBM_H
#define HS_LIBM_H

#ifdef __cplusplus
extern "C" {
#endif

float hs_sinf(float x);
float hs_cosf(float x);
void hs_sincosf(float x, float* s, float* c);
float hs_atan2f(float y, float x);
float hs_atanf(float x);
float hs_expf(float x);
double hs_hypot(double x, double y);

#ifdef __cplusplus
}
#endif

#endif
