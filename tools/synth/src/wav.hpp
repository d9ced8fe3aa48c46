#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace hs::synth {

struct WavData {
  int channels = 0;
  int sampleRate = 0;
  std::vector<float> samples;  // interleaved, full scale = 1.0
  std::size_t frames() const { return channels ? samples.size() / channels : 0; }
};

// 16-bit PCM; values beyond full scale are clamped, not wrapped.
std::vector<std::uint8_t> encodeWav(const std::vector<float>& interleaved, int channels, int sampleRate);
void writeWav(const std::string& path, const std::vector<float>& interleaved, int channels, int sampleRate);
// Reads the 16-bit PCM files this tool writes; throws on anything else.
WavData readWav(const std::string& path);

}  // namespace hs::synth
