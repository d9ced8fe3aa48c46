/*
 * Turns the text of a sound effect recipe into named voices and timed notes, then renders them to
 * one levelled mono signal. Parsing goes line by line, and a voice must be defined above the lines
 * that play it. Notes refer to voices by name and the renderer looks the names up again. It mixes
 * the notes dry, adds reverb from a separate send, trims the end and sets the level last.
 */
#include "recipe.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "loudness.hpp"
#include "score.hpp"
#include "text.hpp"

namespace hs::synth {

Effect parseEffect(const std::string& text) {
  Effect fx;
  std::istringstream in(text);
  int lineNo = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    line = stripComment(line);
    const auto words = splitWords(line);
    if (words.empty()) continue;
    try {
      const std::string& what = words[0];
      std::map<std::string, std::string> kv;
      std::vector<std::string> loose;
      for (std::size_t i = 1; i < words.size(); ++i) {
        const auto eq = words[i].find('=');
        if (eq == std::string::npos)
          loose.push_back(words[i]);
        else
          kv[words[i].substr(0, eq)] = words[i].substr(eq + 1);
      }
      // Removes each key it reads, so whatever is left in kv afterwards is a setting the directive
      // does not know.
      auto take = [&](const std::string& key, double fallback) {
        const auto it = kv.find(key);
        if (it == kv.end()) return fallback;
        const double v = parseNumber(it->second);
        kv.erase(it);
        return v;
      };
      auto voiceOf = [&]() -> const Instrument& {
        if (loose.empty() || !fx.voices.contains(loose[0])) throw std::runtime_error(what + " needs a known voice");
        return fx.voices.at(loose[0]);
      };
      if (what == "peak" || what == "loudness") {
        if (words.size() != 2) throw std::runtime_error(what + " takes one value");
        (what == "peak" ? fx.peak : fx.loudness) = parseNumber(words[1]);
        loose.clear();
      } else if (what == "reverb") {
        fx.useReverb = true;
        fx.reverb.size = take("size", fx.reverb.size);
        fx.reverb.damp = take("damp", fx.reverb.damp);
        fx.reverb.wet = take("wet", fx.reverb.wet);
      } else if (what == "voice") {
        if (words.size() < 2) throw std::runtime_error("voice needs a name");
        Instrument inst;
        applySettings(inst, {words.begin() + 2, words.end()}, fx.voices);
        fx.voices[words[1]] = inst;
        // applySettings has already dealt with these words, which still sit in kv and loose, so
        // the leftover checks below must be skipped.
        continue;
      } else if (what == "note") {
        const Instrument& inst = voiceOf();
        NoteEvent ev;
        ev.start = take("at", 0.0);
        ev.hold = take("len", inst.env.attack + inst.env.decay);
        ev.velocity = take("vel", 1.0);
        ev.pitches = {inst.pitch};
        if (kv.contains("pitch")) {
          ev.pitches = parseChord(kv["pitch"]);
          kv.erase("pitch");
        }
        // Only the name is stored: a later voice line with the same name changes how this note
        // sounds, but not the hold or pitch set above.
        fx.notes.emplace_back(loose[0], ev);
        loose.erase(loose.begin());
      } else if (what == "seq") {
        const Instrument& inst = voiceOf();
        const double at = take("at", 0.0), step = take("step", 0.1);
        const std::vector<std::string> tokens(loose.begin() + 1, loose.end());
        double prevPitch = -1.0;
        for (const auto& n : parseSteps(tokens, 0.0)) {
          NoteEvent ev;
          // With at=1, step=0.1 and gate 0.5, a note on step 3 lasting 2 steps starts at 1.3 s and
          // is held for 0.1 s.
          ev.start = at + n.step * step;
          ev.hold = n.length * step * inst.gate;
          ev.pitches = n.pitches;
          ev.velocity = n.velocity;
          if (n.legato) ev.glideFrom = prevPitch;
          prevPitch = n.pitches.back();
          fx.notes.emplace_back(loose[0], ev);
        }
        loose.clear();
      } else {
        throw std::runtime_error("unknown directive '" + what + "'");
      }
      if (!kv.empty()) throw std::runtime_error("unknown setting '" + kv.begin()->first + "'");
      if (!loose.empty()) throw std::runtime_error("unexpected '" + loose[0] + "'");
    } catch (const std::runtime_error& e) {
      throw std::runtime_error("line " + std::to_string(lineNo) + ": " + e.what());
    }
  }
  if (fx.notes.empty()) throw std::runtime_error("the effect plays no note");
  return fx;
}

EffectRender renderEffect(const Effect& fx) {
  double end = 0.0;
  for (const auto& [voice, ev] : fx.notes) end = std::max(end, ev.start + noteLength(fx.voices.at(voice), ev));
  // Reverb gets 1.5 s beyond the last note to ring out; the trim below shortens it again.
  const double tail = fx.useReverb ? 1.5 : 0.0;
  std::vector<float> dry(static_cast<std::size_t>((end + tail) * kSampleRate) + 1, 0.0f);
  std::vector<float> send(dry.size(), 0.0f), bus(dry.size());
  // A fixed start and one increment per note give the notes different seeds, the same ones on each
  // render.
  std::uint32_t seed = 7;
  for (const auto& [voice, ev] : fx.notes) {
    const Instrument& inst = fx.voices.at(voice);
    std::fill(bus.begin(), bus.end(), 0.0f);
    renderNote(inst, ev, bus, seed++);
    for (std::size_t n = 0; n < dry.size(); ++n) {
      dry[n] += bus[n];
      send[n] += bus[n] * static_cast<float>(inst.reverbSend);
    }
  }
  if (fx.useReverb) {
    std::vector<float> l, r;
    reverb(send, fx.reverb, l, r);
    for (std::size_t n = 0; n < dry.size(); ++n) dry[n] += 0.5f * (l[n] + r[n]);
  }
  EffectRender out;
  // The trim threshold is relative to this peak: at 0.5, trailing samples under 0.0005 (60 dB
  // down) go. Silence must throw here, as the gain below divides by the level.
  const double rawPeak = measureLevels(dry).peak;
  if (rawPeak <= 0.0) throw std::runtime_error("the effect is silent");
  // Cut the inaudible end, with a short fade so the cut cannot click.
  std::size_t len = dry.size();
  while (len > 1 && std::abs(dry[len - 1]) < rawPeak * 1e-3) --len;
  dry.resize(len);
  const std::size_t fade = std::min<std::size_t>(len, kSampleRate / 200);
  for (std::size_t i = 0; i < fade; ++i) dry[len - 1 - i] *= static_cast<float>(i) / fade;
  // Measured again after the trim, because a quiet end would have lowered the RMS.
  const auto lv = measureLevels(dry);
  // The smaller gain wins. With the default targets, peak 0.5 and RMS 0.1 allow about 1.74 and
  // 2.51, so the ceiling decides and the RMS stays below its aim.
  const double gain = std::min(dbToGain(fx.peak) / lv.peak, dbToGain(fx.loudness) / lv.rms);
  for (float& s : dry) s = static_cast<float>(s * gain);
  out.samples = std::move(dry);
  const auto after = measureLevels(out.samples);
  out.peak = after.peak;
  out.rms = after.rms;
  return out;
}

}  // namespace hs::synth
