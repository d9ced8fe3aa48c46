#pragma once
#include <map>
#include <string>
#include <vector>

#include "fx.hpp"
#include "instrument.hpp"

namespace hs::synth {

// One note of a melodic pattern, counted in steps.
struct StepNote {
  int step = 0;
  int length = 1;
  std::vector<double> pitches;
  double velocity = 0.8;
  bool legato = false;  // the previous note was held right up to this one
};

// Tokens, one per step: a pitch or chord starts a note, '.' holds it, '-' rests.
// A trailing '!' accents a note, '?' softens it.
std::vector<StepNote> parseSteps(const std::vector<std::string>& tokens, double transpose);

struct PatternUse {
  std::string pattern;
  int transpose = 0;
  int repeat = 1;
};

struct Part {
  std::string channel;  // an instrument or a kit
  std::vector<PatternUse> uses;
};

struct Section {
  std::vector<Part> parts;
  int steps = 0;
};

struct Song {
  double tempo = 120.0;
  int stepsPerBeat = 4;
  int beatsPerBar = 4;
  double swing = 0.0;     // fraction of a step the off-steps lag
  double human = 0.0;     // random velocity spread
  double loudness = -18.0;  // LUFS aimed at
  double tail = 8.0;        // s rendered past the end and wrapped to the start
  ReverbSettings reverb;
  DelaySettings delay;
  double delaySteps = 3.0;
  std::map<std::string, Instrument> instruments;
  std::map<std::string, std::map<char, std::string>> kits;  // letter -> instrument
  std::map<std::string, std::vector<std::string>> patterns;
  std::map<std::string, Section> sections;
  std::vector<std::string> order;

  double stepSeconds() const { return 60.0 / tempo / stepsPerBeat; }
  int stepsPerBar() const { return stepsPerBeat * beatsPerBar; }
  int totalSteps() const;
  double stepTime(long step) const;
};

// Throws std::runtime_error prefixed with "line N:" for any fault in the text.
Song parseSong(const std::string& text);

// Every note of every instrument, in song time.
std::map<std::string, std::vector<NoteEvent>> songEvents(const Song& song);

struct Render {
  std::vector<float> samples;  // interleaved
  int channels = 1;
  double loudness = 0.0;  // LUFS
  double peak = 0.0;      // linear
  double rms = 0.0;       // linear
  double tailResidue = 0.0;  // level of the tail where it was cut, relative to peak
  std::vector<std::pair<std::string, double>> partRms;  // each instrument's level after normalising, for balancing
};

// Renders one loop of the song: tails beyond its end are added onto its start,
// then the whole is brought to the song's loudness.
Render renderSong(const Song& song);

}  // namespace hs::synth
