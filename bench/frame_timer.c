// A frame-timing wrapper, loaded with LD_PRELOAD into any SDL2 game: it counts
// presented frames (SDL_RenderPresent, or SDL_GL_SwapWindow for games that draw
// with OpenGL themselves) and the process's CPU time between them, then writes
// one line of figures and ends the process.
//
//   FRAME_T0_NS    CLOCK_REALTIME in ns when the process was started (for the
//                  time to the first frame; without it, when this library loaded)
//   FRAME_WARMUP   seconds after the first frame before measuring (default 2)
//   FRAME_SECONDS  seconds measured (default 10)
//   FRAME_OUT      file the line is appended to (default stderr)
//   FRAME_SHOT, FRAME_SHOT_AT   a BMP of the renderer's FRAME_SHOT_AT-th frame
//                  (SDL_Renderer games only), for comparing what two builds draw
//   FRAME_KEY, FRAME_KEY_SECONDS   taps of that SDL key code (press, three frames,
//                  release) every half second for that many seconds from the first
//                  frame, to get past a game's intro card; the warm-up starts after
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

static double now(clockid_t c) {
  struct timespec t;
  clock_gettime(c, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

static double t0_real;  // process start, CLOCK_REALTIME seconds
static double warmup = 2, seconds = 10;
static int depth;  // a present inside a present counts once
static long frames, measured_frames;
static double first_frame_ms = -1, first_mono, start_mono = -1, start_cpu;
static char renderer_name[32] = "gl";
static SDL_Keycode tap_key;
static double tap_seconds;

__attribute__((constructor)) static void init(void) {
  const char* s = getenv("FRAME_T0_NS");
  t0_real = s ? strtod(s, NULL) * 1e-9 : now(CLOCK_REALTIME);
  if ((s = getenv("FRAME_WARMUP"))) warmup = strtod(s, NULL);
  if ((s = getenv("FRAME_SECONDS"))) seconds = strtod(s, NULL);
  if ((s = getenv("FRAME_KEY"))) tap_key = (SDL_Keycode)strtol(s, NULL, 0);
  if ((s = getenv("FRAME_KEY_SECONDS"))) tap_seconds = strtod(s, NULL);
  warmup += tap_seconds;
}

// A game reads a key as pressed on the frame it goes down, so it goes down and
// up again rather than being held through the card and into the level.
static void tap(double since_first) {
  static long down_at = -1;
  static double last_tap = -1;
  if (!tap_key) return;
  SDL_Event e;
  SDL_zero(e);
  e.key.keysym.sym = tap_key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(tap_key);
  e.key.windowID = SDL_GetWindowID(SDL_GetKeyboardFocus());
  if (down_at < 0 && since_first <= tap_seconds && (last_tap < 0 || since_first - last_tap >= 0.5)) {
    e.type = SDL_KEYDOWN, e.key.state = SDL_PRESSED;
    SDL_PushEvent(&e);
    down_at = frames, last_tap = since_first;
  } else if (down_at >= 0 && frames - down_at >= 3) {
    e.type = SDL_KEYUP, e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    down_at = -1;
  }
}

static long peak_rss_kib(void) {
  struct rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

static void report(double mono, double cpu) {
  const char* path = getenv("FRAME_OUT");
  FILE* f = path ? fopen(path, "a") : stderr;
  if (!f) f = stderr;
  double cpu_ms = (cpu - start_cpu) * 1e3, wall = mono - start_mono;
  fprintf(f, "renderer=%s frames=%ld seconds=%.3f fps=%.2f cpu_ms_per_frame=%.3f peak_rss_mib=%.1f first_frame_ms=%.1f\n",
          renderer_name, measured_frames, wall, measured_frames / wall, cpu_ms / measured_frames,
          peak_rss_kib() / 1024.0, first_frame_ms);
  fflush(f);
  _exit(0);
}

static void presented(void) {
  double mono = now(CLOCK_MONOTONIC);
  ++frames;
  if (frames == 1) {
    first_frame_ms = (now(CLOCK_REALTIME) - t0_real) * 1e3;
    first_mono = mono;
  }
  tap(mono - first_mono);
  if (start_mono < 0) {
    if (mono - first_mono >= warmup) {
      start_mono = mono;
      start_cpu = now(CLOCK_PROCESS_CPUTIME_ID);
    }
    return;
  }
  ++measured_frames;
  if (mono - start_mono >= seconds) report(mono, now(CLOCK_PROCESS_CPUTIME_ID));
}

void SDL_RenderPresent(SDL_Renderer* r) {
  static void (*real)(SDL_Renderer*);
  if (!real) real = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
  if (frames == 0) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) == 0) snprintf(renderer_name, sizeof renderer_name, "%s", info.name);
  }
  const char* shot = getenv("FRAME_SHOT");
  if (shot && frames + 1 == (getenv("FRAME_SHOT_AT") ? atol(getenv("FRAME_SHOT_AT")) : 1)) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s && SDL_RenderReadPixels(r, NULL, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0) SDL_SaveBMP(s, shot);
    if (s) SDL_FreeSurface(s);
  }
  ++depth;
  real(r);
  --depth;
  if (depth == 0) presented();
}

void SDL_GL_SwapWindow(SDL_Window* w) {
  static void (*real)(SDL_Window*);
  if (!real) real = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  ++depth;
  real(w);
  --depth;
  if (depth == 0) presented();
}
