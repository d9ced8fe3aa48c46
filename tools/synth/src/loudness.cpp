/*
 * Measures audio level in two ways: a K-weighted, gated loudness of interleaved channels, and a
 * plain peak and RMS. For the loudness, each channel runs through two filters in series, the
 * squares add up in 100 ms bins shared by the channels, and four neighbouring bins make one 400 ms
 * block. Two gating passes then choose which blocks count in the mean.
 */
#include "loudness.hpp"

#include <cmath>
#include <numbers>

namespace hs::synth {
namespace {
// Second-order filter section with coefficients scaled so that a0 is 1. z1 and z2 carry history,
// so samples must arrive in order and each signal needs its own instance.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double z1 = 0.0, z2 = 0.0;
  double process(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// The two K-weighting stages, derived for any sample rate from their analogue prototypes.
Biquad shelfStage(int rate) {
  const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
  const double k = std::tan(std::numbers::pi * f0 / rate);
  const double vh = std::pow(10.0, gainDb / 20.0);
  const double vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1.0 + k / q + k * k;
  return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
          2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}
Biquad highPassStage(int rate) {
  const double f0 = 38.13547087602444, q = 0.5003270373238773;
  const double k = std::tan(std::numbers::pi * f0 / rate);
  const double a0 = 1.0 + k / q + k * k;
  return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}
}  // namespace

double integratedLoudness(const std::vector<float>& interleaved, int channels, int sampleRate) {
  const std::size_t frames = interleaved.size() / channels;
  const std::size_t hop = sampleRate / 10;
  if (frames < 4 * hop) return -70.0;
  // Mean square per 100 ms of K-weighted signal, summed over channels.
  std::vector<double> hopPower(frames / hop, 0.0);
  for (int c = 0; c < channels; ++c) {
    Biquad s1 = shelfStage(sampleRate), s2 = highPassStage(sampleRate);
    // Stops at the last full bin, which keeps i / hop in range; a remainder under 100 ms is
    // ignored.
    for (std::size_t i = 0; i < hopPower.size() * hop; ++i) {
      const double y = s2.process(s1.process(interleaved[i * channels + c]));
      hopPower[i / hop] += y * y;
    }
  }
  std::vector<double> blocks;
  // Blocks overlap by 75%: bins 0-3, then 1-4, so 1 s of audio gives 7 blocks.
  for (std::size_t h = 0; h + 4 <= hopPower.size(); ++h)
    blocks.push_back((hopPower[h] + hopPower[h + 1] + hopPower[h + 2] + hopPower[h + 3]) / (4.0 * hop));
  auto lufs = [](double power) { return -0.691 + 10.0 * std::log10(power); };
  auto gatedMean = [&](double gate) {
    double sum = 0.0;
    int n = 0;
    for (double b : blocks)
      if (b > 0.0 && lufs(b) > gate) {
        sum += b;
        ++n;
      }
    return n ? sum / n : 0.0;
  };
  const double ungated = gatedMean(-70.0);
  if (ungated <= 0.0) return -70.0;
  // The second gate follows the first result: a first mean of -20 drops blocks at or below -30, so
  // quiet passages do not pull the figure down.
  const double gated = gatedMean(lufs(ungated) - 10.0);
  return gated > 0.0 ? lufs(gated) : -70.0;
}

Levels measureLevels(const std::vector<float>& interleaved) {
  Levels l;
  double sum = 0.0;
  for (float s : interleaved) {
    l.peak = std::max(l.peak, static_cast<double>(std::abs(s)));
    sum += static_cast<double>(s) * s;
  }
  if (!interleaved.empty()) l.rms = std::sqrt(sum / interleaved.size());
  return l;
}

}  // namespace hs::synth
