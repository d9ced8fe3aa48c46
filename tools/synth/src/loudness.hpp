#pragma once
#include <vector>

namespace hs::synth {

// Gated integrated loudness in LUFS after ITU-R BS.1770 (K-weighting, 400 ms
// blocks, absolute and relative gates) of interleaved audio. The same
// measure ffmpeg's ebur128 filter reports, so the synth can aim for it.
double integratedLoudness(const std::vector<float>& interleaved, int channels, int sampleRate);

struct Levels {
  double peak = 0.0;  // linear, largest |sample|
  double rms = 0.0;   // linear, over all channels
};
Levels measureLevels(const std::vector<float>& interleaved);

}  // namespace hs::synth
