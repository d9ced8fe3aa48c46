#pragma once
// Building blocks shared by the effect and music renderers.
#include <cmath>
#include <cstdint>
#include <numbers>

namespace hs::synth {

inline constexpr int kSampleRate = 44100;

inline double dbToGain(double db) { return std::pow(10.0, db / 20.0); }
inline double gainToDb(double g) { return g > 0.0 ? 20.0 * std::log10(g) : -300.0; }
inline double midiToHz(double midi) { return 440.0 * std::exp2((midi - 69.0) / 12.0); }
inline double hzToMidi(double hz) { return 69.0 + 12.0 * std::log2(hz / 440.0); }

// Deterministic so that every build renders the same bytes.
class Rng {
 public:
  explicit Rng(std::uint32_t seed = 1) : state_(seed * 2654435761u + 0x9e3779b9u) {
    if (state_ == 0) state_ = 1;
  }
  std::uint32_t nextU32() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  double bipolar() { return static_cast<double>(nextU32()) / 2147483648.0 - 1.0; }

 private:
  std::uint32_t state_;
};

// Linear attack, quadratic decay and release: each stage ends at an exact time,
// so a note's length is known before it is rendered.
struct Adsr {
  double attack = 0.005;
  double decay = 0.1;
  double sustain = 0.7;
  double release = 0.1;

  double level(double t, double hold) const;
  double length(double hold) const { return hold + release; }

 private:
  double held(double t) const;
};

enum class Wave { None, Sine, Triangle, Square, Saw, Noise };

class Oscillator {
 public:
  explicit Oscillator(std::uint32_t seed = 1) : rng_(seed) {}
  // One sample at `freq` Hz. Noise is sample-and-hold at `freq` new values per second.
  double next(Wave wave, double freq, double duty = 0.5);

 private:
  double phase_ = 0.0;
  double held_ = 0.0;
  bool primed_ = false;
  Rng rng_;
};

enum class FilterMode { Low, Band, High };

// Trapezoidal state-variable filter: stays stable for any cutoff below Nyquist.
class Svf {
 public:
  void set(double cutoffHz, double q);
  double process(double x, FilterMode mode);

 private:
  double k_ = 1.414, a1_ = 1.0, a2_ = 0.0, a3_ = 0.0;
  double ic1_ = 0.0, ic2_ = 0.0;
};

// Memoryless, so it cannot break a loop seam; linear below `threshold`,
// never beyond `ceiling`.
double softClip(double x, double threshold, double ceiling);

}  // namespace hs::synth
