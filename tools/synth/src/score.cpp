/*
 * Turns a text score into a stereo loop. The parser builds patterns, sections and an order that
 * refer to each other by name; these are then unrolled into timed notes grouped by instrument,
 * counted in steps from the song start and converted to seconds with swing. The renderer plays one
 * instrument at a time into a shared mono bus, spreads it over the stereo mix and the effect
 * sends, and adds delay, then reverb. Finally it folds the tail back onto the start, so that the
 * end runs into the beginning, and sets the loudness.
 */
#include "score.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "loudness.hpp"
#include "text.hpp"

namespace hs::synth {

// Each token takes one step. "." lengthens the note that is sounding, or passes silently after a
// rest; "-" ends it. The tokens X . Y - Z give X on step 0, one step longer than its default, Y on
// step 2 joined to X, and Z on step 4 starting afresh.
std::vector<StepNote> parseSteps(const std::vector<std::string>& tokens, double transpose) {
  std::vector<StepNote> notes;
  bool sounding = false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    std::string tok = tokens[i];
    if (tok == ".") {
      if (sounding) ++notes.back().length;
      continue;
    }
    if (tok == "-") {
      sounding = false;
      continue;
    }
    StepNote n;
    n.step = static_cast<int>(i);
    // The accent mark must come off before parseChord sees the token. Without a mark, StepNote's
    // default velocity stays.
    if (tok.ends_with("!")) {
      n.velocity = 1.0;
      tok.pop_back();
    } else if (tok.ends_with("?")) {
      n.velocity = 0.5;
      tok.pop_back();
    }
    n.pitches = parseChord(tok);
    for (double& p : n.pitches) p += transpose;
    // True when the previous note runs right up to this one with no "-" between, which is what
    // lets the caller slide from it.
    n.legato = sounding;
    notes.push_back(n);
    sounding = true;
  }
  return notes;
}

// A section counts once for each time it appears in the order.
int Song::totalSteps() const {
  int total = 0;
  for (const auto& name : order) total += sections.at(name).steps;
  return total;
}

double Song::stepTime(long step) const {
  // Odd steps come late by the swing fraction, even steps stay on the grid: with swing 0.2, step 3
  // falls at 3.2 steps and step 4 at 4.
  const double swingLag = (step % 2 != 0) ? swing : 0.0;
  return (static_cast<double>(step) + swingLag) * stepSeconds();
}

namespace {

// Splits at the first "=". A repeated key keeps its last value, and callers get the pairs in key
// order, not in the order written.
std::map<std::string, std::string> keyValues(const std::vector<std::string>& words, std::size_t from) {
  std::map<std::string, std::string> kv;
  for (std::size_t i = from; i < words.size(); ++i) {
    const auto eq = words[i].find('=');
    if (eq == std::string::npos) throw std::runtime_error("expected key=value, got '" + words[i] + "'");
    kv[words[i].substr(0, eq)] = words[i].substr(eq + 1);
  }
  return kv;
}

// "name", "name@-2", "name*4", "name@5*2"
PatternUse parseUse(const std::string& s, const Song& song) {
  PatternUse u;
  std::string rest = s;
  // The repeat count is cut off before the transposition, so "name@5*2" first becomes repeat 2 and
  // "name@5", then transpose 5 and "name".
  if (const auto star = rest.find('*'); star != std::string::npos) {
    u.repeat = static_cast<int>(parseNumber(rest.substr(star + 1)));
    if (u.repeat < 1) throw std::runtime_error("repeat count must be at least 1 in '" + s + "'");
    rest = rest.substr(0, star);
  }
  if (const auto at = rest.find('@'); at != std::string::npos) {
    u.transpose = static_cast<int>(parseNumber(rest.substr(at + 1)));
    rest = rest.substr(0, at);
  }
  // The pattern must already be defined, so pattern lines come before the sections that use them.
  if (!song.patterns.contains(rest)) throw std::runtime_error("no pattern '" + rest + "'");
  u.pattern = rest;
  return u;
}

// Returns the steps as one flat list with the "|" marks removed, after checking the length of each
// bar.
std::vector<std::string> checkBars(const std::string& name, const std::vector<std::string>& words, int perBar) {
  std::vector<std::vector<std::string>> bars(1);
  for (const auto& w : words) {
    if (w == "|")
      bars.emplace_back();
    else
      bars.back().push_back(w);
  }
  // A closing "|" opens an empty bar; dropping it allows patterns to end with a bar line.
  if (bars.back().empty() && bars.size() > 1) bars.pop_back();
  std::vector<std::string> tokens;
  for (std::size_t b = 0; b < bars.size(); ++b) {
    const auto n = static_cast<int>(bars[b].size());
    // A lone bar may be shorter if it fits a whole number of times: with 16 steps to the bar, 4 or
    // 8 pass and 6 does not. It is stored short, not filled up.
    const bool shortLoop = bars.size() == 1 && n > 0 && perBar % n == 0;
    if (n != perBar && !shortLoop)
      throw std::runtime_error("pattern " + name + ", bar " + std::to_string(b + 1) + ": " + std::to_string(n) +
                               " steps, expected " + std::to_string(perBar));
    tokens.insert(tokens.end(), bars[b].begin(), bars[b].end());
  }
  return tokens;
}

// Checks everything songEvents later relies on: the channels and patterns exist, and each part
// repeats evenly within the section.
void addSection(Song& song, const std::vector<std::string>& words) {
  if (words.size() < 3) throw std::runtime_error("section needs a name and parts");
  Section sec;
  std::vector<int> lengths;
  for (const auto& [channel, spec] : keyValues(words, 2)) {
    if (!song.instruments.contains(channel) && !song.kits.contains(channel))
      throw std::runtime_error("no instrument or kit '" + channel + "'");
    Part part{channel, {}};
    int len = 0;
    for (const auto& item : splitOn(spec, ',')) {
      part.uses.push_back(parseUse(item, song));
      // A 16-step pattern used twice adds 32 steps.
      len += static_cast<int>(song.patterns.at(part.uses.back().pattern).size()) * part.uses.back().repeat;
    }
    sec.parts.push_back(part);
    lengths.push_back(len);
  }
  // The longest part sets the section length and the others loop under it. Parts of 32 and 16
  // steps fit; 32 and 24 are refused, since the shorter one would be cut off in mid-pattern.
  sec.steps = *std::max_element(lengths.begin(), lengths.end());
  for (std::size_t i = 0; i < lengths.size(); ++i)
    if (sec.steps % lengths[i] != 0)
      throw std::runtime_error("section " + words[1] + ": part " + sec.parts[i].channel + " (" +
                               std::to_string(lengths[i]) + " steps) does not divide " + std::to_string(sec.steps));
  // Needed because short patterns can add up to less than a bar: with 16 steps to the bar, a
  // 4-step pattern on its own fails, but repeated four times it passes.
  if (sec.steps % song.stepsPerBar() != 0)
    throw std::runtime_error("section " + words[1] + " is not a whole number of bars");
  song.sections[words[1]] = sec;
}

// RMS over the 100 ms blocks where the part plays, so that resting bars do not hide its level.
double activeRms(const std::vector<float>& bus, std::size_t len) {
  const std::size_t block = kSampleRate / 10;
  std::vector<double> power;
  // A last block shorter than 100 ms is left out.
  for (std::size_t b = 0; b + block <= len; b += block) {
    double sum = 0.0;
    for (std::size_t n = b; n < b + block; ++n) sum += static_cast<double>(bus[n]) * bus[n];
    power.push_back(sum / block);
  }
  if (power.empty()) return 0.0;
  // Blocks more than 30 dB below the loudest one count as resting, as 1e-3 is a ratio of powers.
  // In full silence no block exceeds the limit and the result is 0.
  const double loudest = *std::max_element(power.begin(), power.end());
  double sum = 0.0;
  int count = 0;
  for (double p : power)
    if (p > loudest * 1e-3) {
      sum += p;
      ++count;
    }
  return count ? std::sqrt(sum / count) : 0.0;
}

}  // namespace

// Works in two passes: first gather whole directives, then carry them out in order. Names must be
// defined before they are used, and beat and bar must precede the patterns, which are checked
// against the bar length valid at that point.
Song parseSong(const std::string& text) {
  Song song;
  // Join indented continuation lines onto the directive above them.
  std::vector<std::pair<int, std::vector<std::string>>> directives;
  std::istringstream in(text);
  int lineNo = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    line = stripComment(line);
    auto words = splitWords(line);
    // Blank and comment-only lines are skipped before the indent test, so they may stand between a
    // directive and its continuation.
    if (words.empty()) continue;
    const bool continuation = line[0] == ' ' || line[0] == '\t';
    if (continuation) {
      if (directives.empty())
        throw std::runtime_error("line " + std::to_string(lineNo) + ": indented line with nothing above");
      auto& prev = directives.back().second;
      prev.insert(prev.end(), words.begin(), words.end());
    } else {
      // The number of the directive's first line is kept, and errors in its continuation lines are
      // reported under it too.
      directives.emplace_back(lineNo, words);
    }
  }
  for (const auto& [line, words] : directives) {
    try {
      const std::string& what = words[0];
      // Reads the value of directives that take exactly one number.
      auto one = [&]() {
        if (words.size() != 2) throw std::runtime_error(what + " takes one value");
        return parseNumber(words[1]);
      };
      if (what == "tempo") {
        song.tempo = one();
        if (song.tempo < 20 || song.tempo > 400) throw std::runtime_error("tempo out of range");
      } else if (what == "beat") {
        song.stepsPerBeat = static_cast<int>(one());
      } else if (what == "bar") {
        song.beatsPerBar = static_cast<int>(one());
      } else if (what == "swing") {
        song.swing = one();
      } else if (what == "human") {
        song.human = one();
      } else if (what == "loudness") {
        song.loudness = one();
      } else if (what == "tail") {
        song.tail = one();
      } else if (what == "reverb") {
        for (const auto& [k, v] : keyValues(words, 1)) {
          if (k == "size")
            song.reverb.size = parseNumber(v);
          else if (k == "damp")
            song.reverb.damp = parseNumber(v);
          else if (k == "wet")
            song.reverb.wet = parseNumber(v);
          else
            throw std::runtime_error("unknown reverb setting '" + k + "'");
        }
      } else if (what == "delay") {
        for (const auto& [k, v] : keyValues(words, 1)) {
          if (k == "steps")
            song.delaySteps = parseNumber(v);
          else if (k == "feedback")
            song.delay.feedback = parseNumber(v);
          else if (k == "damp")
            song.delay.damp = parseNumber(v);
          else if (k == "wet")
            song.delay.wet = parseNumber(v);
          else
            throw std::runtime_error("unknown delay setting '" + k + "'");
        }
      } else if (what == "instrument") {
        if (words.size() < 2) throw std::runtime_error("instrument needs a name");
        Instrument inst;
        // The instruments defined so far are passed in, so "like=" can copy only from those above.
        applySettings(inst, {words.begin() + 2, words.end()}, song.instruments);
        song.instruments[words[1]] = inst;
      } else if (what == "kit") {
        if (words.size() < 3) throw std::runtime_error("kit needs a name and pieces");
        // Taken by reference, so a second kit line with the same name adds or replaces single
        // pieces, whereas a repeated instrument line replaces the whole instrument.
        auto& kit = song.kits[words[1]];
        for (const auto& [k, v] : keyValues(words, 2)) {
          // Upper case is kept free because a capital letter in a drum pattern means an accented
          // hit.
          if (k.size() != 1 || !std::islower(static_cast<unsigned char>(k[0])))
            throw std::runtime_error("kit pieces are single lower-case letters");
          if (!song.instruments.contains(v)) throw std::runtime_error("no instrument '" + v + "'");
          kit[k[0]] = v;
        }
      } else if (what == "pattern") {
        if (words.size() < 3) throw std::runtime_error("pattern needs a name and steps");
        song.patterns[words[1]] = checkBars(words[1], {words.begin() + 2, words.end()}, song.stepsPerBar());
      } else if (what == "section") {
        addSection(song, words);
      } else if (what == "order") {
        for (std::size_t i = 1; i < words.size(); ++i) {
          auto name = words[i];
          int times = 1;
          // "name*3" appends the section three times, so the order list holds plain names only.
          if (const auto star = name.find('*'); star != std::string::npos) {
            times = static_cast<int>(parseNumber(name.substr(star + 1)));
            name.resize(star);
          }
          if (!song.sections.contains(name)) throw std::runtime_error("no section '" + name + "'");
          for (int t = 0; t < times; ++t) song.order.push_back(name);
        }
      } else {
        throw std::runtime_error("unknown directive '" + what + "'");
      }
    } catch (const std::runtime_error& e) {
      throw std::runtime_error("line " + std::to_string(line) + ": " + e.what());
    }
  }
  if (song.order.empty()) throw std::runtime_error("the song has no order");
  // Worked out last, so the delay follows the final tempo wherever the two directives stand: 3
  // steps of 0.125 s give 0.375 s.
  song.delay.seconds = song.delaySteps * song.stepSeconds();
  return song;
}

// Keys the notes by instrument, not by channel: kit hits go under the instrument of the piece, and
// channels that share an instrument end up in one list.
std::map<std::string, std::vector<NoteEvent>> songEvents(const Song& song) {
  std::map<std::string, std::vector<NoteEvent>> events;
  // The fixed seed makes the variation repeatable. The notes draw from one sequence in turn, so
  // adding a note changes the velocities of those generated after it.
  Rng human(12345);
  // Scales around the written velocity: with human at 0.1, a draw of -1 turns 0.75 into 0.675. At
  // 0 the velocity stays as written.
  auto vary = [&](double v) { return v * (1.0 + song.human * human.bipolar()); };
  // Steps from the song start to the current section.
  long offset = 0;
  for (const auto& secName : song.order) {
    const Section& sec = song.sections.at(secName);
    for (const auto& part : sec.parts) {
      // The part's steps, with transposition, repeated to fill the section.
      std::vector<std::pair<std::string, int>> steps;
      for (const auto& use : part.uses)
        for (int r = 0; r < use.repeat; ++r)
          for (const auto& tok : song.patterns.at(use.pattern)) steps.emplace_back(tok, use.transpose);
      const auto len = static_cast<long>(steps.size());
      if (const auto kit = song.kits.find(part.channel); kit != song.kits.end()) {
        for (long s = 0; s < sec.steps; ++s) {
          // The modulo loops a short part; addSection made sure that len divides the section
          // length.
          const std::string& tok = steps[s % len].first;
          if (tok == "." || tok == "-") continue;
          // One step can strike several pieces at once, joined by "+".
          for (const auto& piece : splitOn(tok, '+')) {
            if (piece.size() != 1) throw std::runtime_error("bad drum step '" + tok + "'");
            // The lower-case letter finds the piece, while the original case sets the velocity
            // further down.
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(piece[0])));
            const auto hit = kit->second.find(c);
            if (hit == kit->second.end()) throw std::runtime_error("kit " + part.channel + " has no '" + piece + "'");
            const Instrument& inst = song.instruments.at(hit->second);
            NoteEvent ev;
            ev.start = song.stepTime(offset + s);
            // Drum steps carry no length, so the hit is held just for its attack and decay.
            ev.hold = inst.env.attack + inst.env.decay;
            ev.pitches = {inst.pitch};
            ev.velocity = vary(std::isupper(static_cast<unsigned char>(piece[0])) ? 1.0 : 0.75);
            events[hit->second].push_back(ev);
          }
        }
        continue;
      }
      const Instrument& inst = song.instruments.at(part.channel);
      // A 32-step part in a 64-step section runs twice. The division leaves no remainder, as
      // addSection checked.
      for (long rep = 0; rep < sec.steps / len; ++rep) {
        // Transposition can change inside a part, so parse per pattern use.
        long at = 0;
        for (const auto& use : part.uses) {
          for (int r = 0; r < use.repeat; ++r) {
            const auto& toks = song.patterns.at(use.pattern);
            // Starts afresh with each pattern run, so a note never slides from the last note of
            // the previous run.
            double prevPitch = -1.0;
            for (const auto& n : parseSteps(toks, use.transpose)) {
              // Adds up section start, part repeat, position of the pattern in the part and step
              // in the pattern: 64 + 1 * 32 + 16 + 3 is step 115.
              const long s0 = offset + rep * len + at + n.step;
              NoteEvent ev;
              ev.start = song.stepTime(s0);
              // The difference of two swung times keeps note ends on the swung grid. With swing
              // 0.2, a one-step note lasts 1.2 steps from an even step and 0.8 from an odd one,
              // before the gate shortens it.
              ev.hold = (song.stepTime(s0 + n.length) - ev.start) * inst.gate;
              ev.pitches = n.pitches;
              ev.velocity = vary(n.velocity);
              if (n.legato && prevPitch >= 0.0) ev.glideFrom = prevPitch;
              // After a chord, the slide starts from its last pitch.
              prevPitch = n.pitches.back();
              events[part.channel].push_back(ev);
            }
            at += static_cast<long>(toks.size());
          }
        }
      }
    }
    offset += sec.steps;
  }
  return events;
}

Render renderSong(const Song& song) {
  // The loop length comes from the step count, not from where the notes stop ringing, so that
  // repeats stay in time.
  const auto loop = static_cast<std::size_t>(std::lround(song.stepTime(song.totalSteps()) * kSampleRate));
  // The extra time catches releases and echoes that run past the loop end; it is folded back
  // below.
  const std::size_t total = loop + static_cast<std::size_t>(song.tail * kSampleRate);
  std::vector<float> left(total, 0.0f), right(total, 0.0f), reverbIn(total, 0.0f), delayIn(total, 0.0f);
  std::vector<float> bus(total);
  std::uint32_t seed = 1;
  std::vector<std::pair<std::string, double>> parts;
  for (const auto& [name, notes] : songEvents(song)) {
    const Instrument& inst = song.instruments.at(name);
    // The bus is reused, and renderNote adds to what is there, so it must be cleared for each
    // instrument.
    std::fill(bus.begin(), bus.end(), 0.0f);
    for (const auto& ev : notes) renderNote(inst, ev, bus, seed++);
    // Taken before panning and sends, and only up to the loop end, so it gives the level of the
    // dry part.
    parts.emplace_back(name, activeRms(bus, loop));
    // Constant-power panning: pan 0 gives 45 degrees and about 0.707 on both sides, pan -1 gives 1
    // on the left and 0 on the right.
    const double angle = (inst.pan + 1.0) * std::numbers::pi / 4.0;
    const auto gl = static_cast<float>(std::cos(angle)), gr = static_cast<float>(std::sin(angle));
    const auto lag = static_cast<std::size_t>(inst.wide * kSampleRate / 1000.0);
    const auto rs = static_cast<float>(inst.reverbSend), ds = static_cast<float>(inst.delaySend);
    for (std::size_t n = 0; n < total; ++n) {
      const float x = bus[n];
      left[n] += x * gl;
      // The right side reads the bus lag samples back; the test keeps the index from going below
      // the start.
      right[n] += (n >= lag ? bus[n - lag] : 0.0f) * gr;
      reverbIn[n] += x * rs;
      delayIn[n] += x * ds;
    }
  }
  std::vector<float> wl, wr;
  // The delay runs before the reverb because its echoes are fed into the reverb input as well.
  pingPongDelay(delayIn, song.delay, wl, wr);
  for (std::size_t n = 0; n < total; ++n) {
    left[n] += wl[n];
    right[n] += wr[n];
    reverbIn[n] += 0.5f * (wl[n] + wr[n]);  // echoes sit in the same room
  }
  reverb(reverbIn, song.reverb, wl, wr);
  // Block DC and sub-bass rumble; linear, so safe before the wrap.
  const double hp = std::exp(-2.0 * std::numbers::pi * 25.0 / kSampleRate);
  double xl = 0, yl = 0, xr = 0, yr = 0;
  for (std::size_t n = 0; n < total; ++n) {
    const double l = left[n] + wl[n], r = right[n] + wr[n];
    yl = hp * (yl + l - xl);
    xl = l;
    yr = hp * (yr + r - xr);
    xr = r;
    left[n] = static_cast<float>(yl);
    right[n] = static_cast<float>(yr);
  }
  Render out;
  out.channels = 2;
  // What still sounds when the render stops is lost from the wrap.
  double residue = 0.0;
  for (std::size_t n = total - kSampleRate / 10; n < total; ++n)
    residue = std::max(residue, static_cast<double>(std::max(std::abs(left[n]), std::abs(right[n]))));
  // What rings on after the loop end is added to the start, where it would be heard when the loop
  // repeats.
  for (std::size_t n = loop; n < total; ++n) {
    left[n - loop] += left[n];
    right[n - loop] += right[n];
  }
  // Only the loop itself is kept, two samples per frame, left first.
  out.samples.resize(2 * loop);
  for (std::size_t n = 0; n < loop; ++n) {
    out.samples[2 * n] = left[n];
    out.samples[2 * n + 1] = right[n];
  }
  const double before = measureLevels(out.samples).peak;
  // Relative to the peak of the folded mix before gain, so the figure does not depend on the
  // loudness target.
  out.tailResidue = before > 0.0 ? residue / before : 0.0;
  const double measured = integratedLoudness(out.samples, 2, kSampleRate);
  // The gain is the gap in dB: a target of -16 with -22 measured gives +6 dB, about 2 times.
  const auto gain = static_cast<float>(dbToGain(song.loudness - measured));
  // -1.5 dB is about 0.841 in linear terms.
  const double ceiling = dbToGain(-1.5);
  for (float& s : out.samples) s = static_cast<float>(softClip(s * gain, 0.7, ceiling));
  // Measured again, because the clipper can change the loudness, so the result may differ from the
  // target.
  out.loudness = integratedLoudness(out.samples, 2, kSampleRate);
  // The parts get the same gain as the mix, so their levels can be compared with it; the clipper
  // is not counted in.
  for (auto& [name, rms] : parts) out.partRms.emplace_back(name, rms * gain);
  const auto lv = measureLevels(out.samples);
  out.peak = lv.peak;
  out.rms = lv.rms;
  return out;
}

}  // namespace hs::synth
