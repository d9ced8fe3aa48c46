/*
 * Computes the building blocks one sample at a time: envelope levels, oscillator waves, filtering
 * and soft clipping. An envelope level depends on its time arguments alone and can be asked for in
 * any order. The oscillator and the filter carry state between calls, so each voice needs its own
 * and must call them once per sample, in order. Filter coefficients are set apart from the
 * filtering, so a caller can move the cutoff less often than it filters.
 */
#include "dsp.hpp"

#include <algorithm>

namespace hs::synth {

double Adsr::held(double t) const {
  if (t < 0.0) return 0.0;
  if (t < attack) return t / attack;
  t -= attack;
  if (t < decay) {
    const double u = 1.0 - t / decay;
    return sustain + (1.0 - sustain) * u * u;
  }
  return sustain;
}

// The release starts from whatever level the note had reached at `hold`, so a note let go early
// does not jump: attack 0.1 and hold 0.05 release from 0.5.
double Adsr::level(double t, double hold) const {
  if (t < hold) return held(t);
  const double r = t - hold;
  if (r >= release) return 0.0;
  const double u = 1.0 - r / release;
  return held(hold) * u * u;
}

namespace {
// Band-limited step correction for the discontinuities of square and saw.
double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}
}  // namespace

double Oscillator::next(Wave wave, double freq, double duty) {
  const double dt = std::clamp(freq / kSampleRate, 0.0, 0.5);
  double out = 0.0;
  switch (wave) {
    case Wave::None:
      break;
    case Wave::Sine:
      out = std::sin(2.0 * std::numbers::pi * phase_);
      break;
    case Wave::Triangle:
      out = 1.0 - 4.0 * std::abs(phase_ - 0.5);
      break;
    case Wave::Square: {
      duty = std::clamp(duty, 0.02, 0.98);
      out = phase_ < duty ? 1.0 : -1.0;
      out += polyBlep(phase_, dt);
      // The falling edge lies at `duty`, so its distance is measured from there and wrapped: phase
      // 0.1 with duty 0.5 gives 0.6.
      double fall = phase_ - duty;
      if (fall < 0.0) fall += 1.0;
      out -= polyBlep(fall, dt);
      // Remove the duty cycle's DC so that envelopes do not thump, and keep within [-1, 1].
      const double dc = 2.0 * duty - 1.0;
      // With duty 0.75, dc is 0.5 and the levels become 1/3 and -1, which average to zero over a
      // cycle.
      out = (out - dc) / (1.0 + std::abs(dc));
      break;
    }
    case Wave::Saw:
      out = 2.0 * phase_ - 1.0 - polyBlep(phase_, dt);
      break;
    case Wave::Noise: {
      const double inc = freq / kSampleRate;
      phase_ += inc;
      if (!primed_ || phase_ >= 1.0) {
        held_ = rng_.bipolar();
        primed_ = true;
        // Dropping all whole turns, not just one, keeps the phase below 1 even when `freq` exceeds
        // the sample rate.
        phase_ -= std::floor(phase_);
      }
      return held_;
    }
  }
  phase_ += dt;
  if (phase_ >= 1.0) phase_ -= 1.0;
  return out;
}

void Svf::set(double cutoffHz, double q) {
  // The upper bound keeps the tangent below its pole at half the sample rate.
  cutoffHz = std::clamp(cutoffHz, 10.0, 0.49 * kSampleRate);
  const double g = std::tan(std::numbers::pi * cutoffHz / kSampleRate);
  k_ = 1.0 / std::max(q, 0.05);
  a1_ = 1.0 / (1.0 + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

double Svf::process(double x, FilterMode mode) {
  const double v3 = x - ic2_;
  const double v1 = a1_ * ic1_ + a2_ * v3;
  const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2.0 * v1 - ic1_;
  ic2_ = 2.0 * v2 - ic2_;
  switch (mode) {
    case FilterMode::Low:
      return v2;
    case FilterMode::Band:
      return v1;
    case FilterMode::High:
      return x - k_ * v1 - v2;
  }
  return v2;
}

double softClip(double x, double threshold, double ceiling) {
  const double a = std::abs(x);
  if (a <= threshold) return x;
  const double room = ceiling - threshold;
  const double y = threshold + room * std::tanh((a - threshold) / room);
  return x < 0.0 ? -y : y;
}

}  // namespace hs::synth
