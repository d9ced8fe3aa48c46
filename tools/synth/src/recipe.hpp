#pragma once
#include <map>
#include <string>
#include <vector>

#include "fx.hpp"
#include "instrument.hpp"

namespace hs::synth {

struct Effect {
  double peak = -1.2;      // dBFS ceiling
  double loudness = -12.0;  // RMS in dBFS aimed at, unless the ceiling comes first
  bool useReverb = false;
  ReverbSettings reverb;
  std::map<std::string, Instrument> voices;
  std::vector<std::pair<std::string, NoteEvent>> notes;
};

// Throws std::runtime_error prefixed with "line N:".
Effect parseEffect(const std::string& text);

struct EffectRender {
  std::vector<float> samples;  // mono
  double peak = 0.0;
  double rms = 0.0;
};

// Renders, trims the silent end and levels the sound to its targets.
EffectRender renderEffect(const Effect& fx);

}  // namespace hs::synth
