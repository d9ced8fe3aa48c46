/*
 * Builds instruments from key=value settings and renders their notes by adding samples to a mono
 * buffer. Each voice makes its own oscillators, noise source and filter from the caller's seed, so
 * the same note and seed give the same samples and nothing carries over from one note to the next.
 * Pitch, duty and cutoff are refreshed once every 16 samples, while the waves, drive, filter and
 * envelope run on each sample. A chord becomes one voice per pitch, unless the arpeggio plays its
 * pitches in turn within a single voice.
 */
#include "instrument.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "text.hpp"

namespace hs::synth {
namespace {

Wave parseWave(const std::string& v) {
  if (v == "none") return Wave::None;
  if (v == "sine") return Wave::Sine;
  if (v == "triangle" || v == "tri") return Wave::Triangle;
  if (v == "square" || v == "pulse") return Wave::Square;
  if (v == "saw") return Wave::Saw;
  if (v == "noise") return Wave::Noise;
  throw std::runtime_error("unknown wave '" + v + "'");
}

std::vector<double> numbers(const std::string& v, std::size_t min, std::size_t max) {
  std::vector<double> out;
  for (const auto& p : splitOn(v, ':')) out.push_back(parseNumber(p));
  if (out.size() < min || out.size() > max) throw std::runtime_error("wrong number of ':' fields in '" + v + "'");
  return out;
}

double range(double v, double lo, double hi, const std::string& key) {
  if (v < lo || v > hi)
    throw std::runtime_error(key + " must lie in [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
  return v;
}

}  // namespace

void applySettings(Instrument& inst, const std::vector<std::string>& settings,
                   const std::map<std::string, Instrument>& known) {
  using Setter = std::function<void(Instrument&, const std::string&)>;
  auto num = [](double Instrument::*field, double lo, double hi) -> Setter {
    // The error says just "value" because applySettings puts the setting's key in front of it.
    return [=](Instrument& i, const std::string& v) { i.*field = range(parseNumber(v), lo, hi, "value"); };
  };
  // Built once, on the first call, and shared by later ones. The setters get the instrument as an
  // argument and must not capture anything that belongs to one call.
  static const std::map<std::string, Setter> kSetters = {
      {"wave", [](Instrument& i, const std::string& v) { i.wave = parseWave(v); }},
      {"wave2", [](Instrument& i, const std::string& v) { i.wave2 = parseWave(v); }},
      {"duty", num(&Instrument::duty, 0.02, 0.98)},
      {"pwm",
       [](Instrument& i, const std::string& v) {
         auto n = numbers(v, 2, 2);
         i.pwmRate = n[0];
         i.pwmDepth = n[1];
       }},
      {"mix2", num(&Instrument::mix2, 0.0, 4.0)},
      {"ratio2", num(&Instrument::ratio2, 0.01, 16.0)},
      {"detune2", num(&Instrument::detune2, -1200.0, 1200.0)},
      {"noise", num(&Instrument::noise, 0.0, 4.0)},
      // Envelope floors keep every start and end free of clicks.
      {"a",
       [](Instrument& i, const std::string& v) { i.env.attack = std::max(0.0003, range(parseNumber(v), 0, 20, "a")); }},
      {"d", [](Instrument& i, const std::string& v) { i.env.decay = range(parseNumber(v), 0, 20, "d"); }},
      {"s", [](Instrument& i, const std::string& v) { i.env.sustain = range(parseNumber(v), 0, 1, "s"); }},
      {"r",
       [](Instrument& i, const std::string& v) { i.env.release = std::max(0.002, range(parseNumber(v), 0, 20, "r")); }},
      {"gain", [](Instrument& i, const std::string& v) { i.gain = dbToGain(range(parseNumber(v), -80, 24, "gain")); }},
      {"pan", num(&Instrument::pan, -1.0, 1.0)},
      {"wide", num(&Instrument::wide, 0.0, 40.0)},
      {"filter",
       [](Instrument& i, const std::string& v) {
         if (v == "lp")
           i.filterMode = FilterMode::Low;
         else if (v == "bp")
           i.filterMode = FilterMode::Band;
         else if (v == "hp")
           i.filterMode = FilterMode::High;
         else
           throw std::runtime_error("filter is lp, bp or hp");
         i.filter = true;
       }},
      {"cutoff",
       [](Instrument& i, const std::string& v) {
         i.cutoff = range(parseNumber(v), 10, 22000, "cutoff");
         // Giving a cutoff is enough to switch the filter on, and so is naming a mode; q, fenv,
         // fdecay and track alone leave it as it was.
         i.filter = true;
       }},
      {"q", num(&Instrument::q, 0.1, 20.0)},
      {"fenv", num(&Instrument::filterEnv, -8.0, 8.0)},
      {"fdecay", num(&Instrument::filterDecay, 0.001, 20.0)},
      {"track", num(&Instrument::keyTrack, 0.0, 1.0)},
      {"vib",
       [](Instrument& i, const std::string& v) {
         auto n = numbers(v, 2, 3);
         i.vibRate = n[0];
         i.vibDepth = n[1];
         // The delay is written even when left out, so a new `vib` also clears one that came from
         // `like`.
         i.vibDelay = n.size() > 2 ? n[2] : 0.0;
       }},
      {"penv",
       [](Instrument& i, const std::string& v) {
         auto n = numbers(v, 2, 2);
         i.pitchEnv = n[0];
         // renderVoice divides by this time, and zero would give 0/0 on the first sample.
         i.pitchEnvTime = std::max(1e-4, n[1]);
       }},
      {"bend",
       [](Instrument& i, const std::string& v) {
         auto n = numbers(v, 2, 2);
         i.bend = n[0];
         // The floor turns a time of zero into an almost instant bend; renderVoice skips the bend
         // altogether when the time is not positive.
         i.bendTime = std::max(1e-4, n[1]);
       }},
      {"glide", num(&Instrument::glide, 0.0, 2.0)},
      {"arp", num(&Instrument::arp, 0.0, 200.0)},
      {"gate", num(&Instrument::gate, 0.01, 1.0)},
      {"drive", num(&Instrument::drive, 0.0, 40.0)},
      {"delay", num(&Instrument::delaySend, 0.0, 1.0)},
      {"reverb", num(&Instrument::reverbSend, 0.0, 1.0)},
      {"pitch", [](Instrument& i, const std::string& v) { i.pitch = parsePitch(v); }},
  };
  for (const auto& s : settings) {
    const auto eq = s.find('=');
    if (eq == std::string::npos) throw std::runtime_error("expected key=value, got '" + s + "'");
    const std::string key = s.substr(0, eq), value = s.substr(eq + 1);
    if (key == "like") {
      const auto it = known.find(value);
      if (it == known.end()) throw std::runtime_error("like=" + value + ": no such instrument yet");
      // This replaces the whole instrument, so settings before `like` are lost and those after it
      // adjust the copy. It is handled outside the table because it needs `known`.
      inst = it->second;
      continue;
    }
    const auto it = kSetters.find(key);
    if (it == kSetters.end()) throw std::runtime_error("unknown setting '" + key + "'");
    try {
      // Settings take effect one by one: when one throws, those before it have already changed
      // `inst`.
      it->second(inst, value);
    } catch (const std::runtime_error& e) {
      throw std::runtime_error(key + ": " + e.what());
    }
  }
}

double noteLength(const Instrument& inst, const NoteEvent& ev) { return inst.env.length(ev.hold); }

namespace {

// Adds one voice to `out` and returns the sample index just past the note's end, even when that
// lies beyond the buffer. The buffer is not grown; what does not fit is dropped. A start of 1 s,
// hold 0.5 and release 0.25 gives 44100 + 33075 = 77175.
std::size_t renderVoice(const Instrument& inst, const NoteEvent& ev, const std::vector<double>& sequence, double amp,
                        std::vector<float>& out, std::uint32_t seed) {
  constexpr int kControl = 16;  // samples per pitch and filter update
  const auto first = static_cast<std::size_t>(std::max(0L, std::lround(ev.start * kSampleRate)));
  const auto count = static_cast<std::size_t>(std::ceil(noteLength(inst, ev) * kSampleRate));
  const std::size_t last = std::min(out.size(), first + count);
  Oscillator osc1(seed), osc2(seed * 7 + 3);
  Rng breath(seed * 13 + 5);
  Svf svf;
  const double driveGain = dbToGain(inst.drive);
  // Scales the curve so that an input of 1 still comes out as 1, while quieter parts rise: at 20
  // dB the gain is 10, and 0.1 becomes about 0.76.
  const double driveNorm = inst.drive > 0.0 ? 1.0 / std::tanh(driveGain) : 1.0;
  const double ratio2 = inst.ratio2 * std::exp2(inst.detune2 / 1200.0);
  // Divides by the sum of the weights, so adding layers does not raise the peak: mix2 0.5 and
  // noise 0.5 halve the sum. mix2 counts only when the second wave sounds.
  const double mixNorm = 1.0 / (1.0 + (inst.wave2 != Wave::None ? inst.mix2 : 0.0) + inst.noise);
  double f1 = 0.0, duty = inst.duty;
  for (std::size_t n = first; n < last; ++n) {
    const double t = static_cast<double>(n - first) / kSampleRate;
    // This also runs on the very first sample, which sets the pitch and the filter before they are
    // used.
    if ((n - first) % kControl == 0) {
      double m = sequence[0];
      // `arp` is in steps per second: at 10 with three pitches, t = 0.25 is step 2, the third
      // pitch, and t = 0.35 is step 3, the first again.
      if (sequence.size() > 1) m = sequence[static_cast<std::size_t>(t * inst.arp) % sequence.size()];
      // Slides in semitones, not Hz: from 60 to 64, the halfway point is 62. A negative
      // `glideFrom` means there is nothing to slide from.
      if (ev.glideFrom >= 0.0 && inst.glide > 0.0 && t < inst.glide) m += (ev.glideFrom - m) * (1.0 - t / inst.glide);
      // This offset starts in full and dies away, with about 37% left after pitchEnvTime. The bend
      // below does the opposite: it grows from zero and then stays.
      m += inst.pitchEnv * std::exp(-t / inst.pitchEnvTime);
      if (inst.bendTime > 0.0) m += inst.bend * std::min(1.0, t / inst.bendTime);
      if (inst.vibDepth != 0.0) {
        // The vibrato fades in over 0.15 s once its delay has passed: with a delay of 0.2 it has
        // half its depth at 0.275 s.
        const double fade = std::clamp((t - inst.vibDelay) / 0.15, 0.0, 1.0);
        m += inst.vibDepth * fade * std::sin(2.0 * std::numbers::pi * inst.vibRate * t);
      }
      f1 = midiToHz(m);
      duty = inst.duty + inst.pwmDepth * std::sin(2.0 * std::numbers::pi * inst.pwmRate * t);
      if (inst.filter) {
        // The envelope counts in octaves: a cutoff of 500 with filterEnv 2 starts at 2000 Hz and
        // sinks back towards 500. Key tracking then moves the cutoff with the note, by a full
        // octave per octave at 1.
        double fc = inst.cutoff * std::exp2(inst.filterEnv * std::exp(-t / inst.filterDecay));
        if (inst.keyTrack > 0.0) fc *= std::pow(f1 / 261.63, inst.keyTrack);
        svf.set(fc, inst.q);
      }
    }
    double x = osc1.next(inst.wave, f1, duty);
    if (inst.wave2 != Wave::None) x += inst.mix2 * osc2.next(inst.wave2, f1 * ratio2, duty);
    if (inst.noise > 0.0) x += inst.noise * breath.bipolar();
    x *= mixNorm;
    // Drive comes before the filter so that the filter also shapes the overtones it adds, and
    // before the envelope so that the distortion does not change as the note fades.
    if (inst.drive > 0.0) x = std::tanh(x * driveGain) * driveNorm;
    if (inst.filter) x = svf.process(x, inst.filterMode);
    out[n] += static_cast<float>(x * amp * inst.env.level(t, ev.hold));
  }
  return first + count;
}

}  // namespace

std::size_t renderNote(const Instrument& inst, const NoteEvent& ev, std::vector<float>& out, std::uint32_t seed) {
  if (ev.pitches.empty()) return 0;
  const double amp = inst.gain * ev.velocity;
  // An arpeggio passes the whole chord to one voice. Without one, a voice gets a single pitch, so
  // renderVoice never steps through a sequence with `arp` at zero.
  if (ev.pitches.size() == 1 || inst.arp > 0.0) return renderVoice(inst, ev, ev.pitches, amp, out, seed);
  // A held chord: one voice per note, scaled so a triad is not three times as loud.
  const double each = amp / std::sqrt(static_cast<double>(ev.pitches.size()));
  std::size_t end = 0;
  for (std::size_t i = 0; i < ev.pitches.size(); ++i)
    end = std::max(end, renderVoice(inst, ev, {ev.pitches[i]}, each, out, seed + 101 * static_cast<std::uint32_t>(i)));
  return end;
}

}  // namespace hs::synth
