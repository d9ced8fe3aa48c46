#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dsp.hpp"

namespace hs::synth {

// One sound source: the parameters every note of a part or layer shares.
struct Instrument {
  Wave wave = Wave::Square;
  double duty = 0.5;
  double pwmRate = 0.0, pwmDepth = 0.0;  // duty wobble, Hz and fraction
  Wave wave2 = Wave::None;
  double mix2 = 0.5, ratio2 = 1.0, detune2 = 0.0;  // second oscillator; detune in cents
  double noise = 0.0;                               // white noise mixed before the filter
  Adsr env;
  double gain = 1.0;  // linear
  double pan = 0.0;   // -1 left .. 1 right
  double wide = 0.0;  // ms the right side lags, for width
  bool filter = false;
  FilterMode filterMode = FilterMode::Low;
  double cutoff = 20000.0, q = 0.707;
  double filterEnv = 0.0, filterDecay = 0.1;  // octaves above cutoff at note start, decay time
  double keyTrack = 0.0;                      // cutoff follows pitch (1 = fully)
  double vibRate = 0.0, vibDepth = 0.0, vibDelay = 0.0;  // Hz, semitones, s
  double pitchEnv = 0.0, pitchEnvTime = 0.03;            // semitones above, decay time
  double bend = 0.0, bendTime = 0.0;                     // semitones reached after bendTime
  double glide = 0.0;                                    // s to slide from the previous note
  double arp = 0.0;                                      // chord notes per second; 0 plays them together
  double gate = 1.0;                                     // fraction of a step-length the note is held
  double drive = 0.0;                                    // dB into a saturator
  double delaySend = 0.0, reverbSend = 0.0;
  double pitch = 60.0;  // used when a note names no pitch (drums, effects)
};

struct NoteEvent {
  double start = 0.0;  // s
  double hold = 0.0;   // s until release
  std::vector<double> pitches;  // MIDI numbers, fractions allowed
  double velocity = 1.0;
  double glideFrom = -1.0;  // MIDI pitch to slide from, or < 0
};

// Applies `key=value` settings; `like=NAME` copies a named instrument first.
// Throws std::runtime_error naming the bad key or value.
void applySettings(Instrument& inst, const std::vector<std::string>& settings,
                   const std::map<std::string, Instrument>& known);

// Adds the note into `out` (mono) from its start sample on; returns the sample after its end.
std::size_t renderNote(const Instrument& inst, const NoteEvent& ev, std::vector<float>& out, std::uint32_t seed);

// Seconds a note sounds after its start, release included.
double noteLength(const Instrument& inst, const NoteEvent& ev);

}  // namespace hs::synth
