#pragma once
#include <vector>

namespace hs::synth {

struct ReverbSettings {
  double size = 0.6;  // 0..1, longer tail
  double damp = 0.4;  // 0..1, darker tail
  double wet = 1.0;
};

struct DelaySettings {
  double seconds = 0.3;
  double feedback = 0.35;
  double damp = 0.3;
  double wet = 1.0;
};

// Both are linear and time-invariant, so a tail that runs past a loop's end can be
// added back onto its start. Outputs are wet only and as long as the input.
void reverb(const std::vector<float>& in, const ReverbSettings& s, std::vector<float>& left, std::vector<float>& right);
void pingPongDelay(const std::vector<float>& in, const DelaySettings& s, std::vector<float>& left,
                   std::vector<float>& right);

}  // namespace hs::synth
