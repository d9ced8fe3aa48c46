// The score and recipe formats: what the text means, the faults they report, and the loop render.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dsp.hpp"
#include "loudness.hpp"
#include "recipe.hpp"
#include "score.hpp"
#include "text.hpp"

using namespace hs::synth;

namespace {
// The range is in samples and leaves out to, so stereo callers pass doubled frame numbers. Silence
// reads -200 dB.
double rmsDb(const std::vector<float>& x, std::size_t from, std::size_t to) {
  double s = 0.0;
  for (std::size_t i = from; i < to; ++i) s += static_cast<double>(x[i]) * x[i];
  return 10.0 * std::log10(s / (to - from) + 1e-20);
}
// Returns an empty string when the text parses, so a fault that goes unnoticed fails the search
// for its message. An exception of another type is not caught here and fails the test by itself.
std::string errorOf(const std::string& text) {
  try {
    parseSong(text);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}
const char* kHeader =
    "tempo 120\n"
    "instrument tone wave=sine a=0.001 d=0 s=1 r=0.01\n"
    "instrument hit wave=sine pitch=A4 a=0.001 d=0.05 s=0 r=0.01\n"
    "kit drums k=hit\n";
}  // namespace

TEST(Text, PitchesAndChords) {
  // Pitches are MIDI numbers with C4 at 60. The suffixes add intervals in semitones: A3:m is 57
  // plus 0, 3 and 7, and G3:7 is 55 plus 0, 4, 7 and 10. In C-1 the minus belongs to the octave,
  // and E#4 lands on the same key as F4.
  struct Case {
    const char* text;
    std::vector<double> midi;
  } cases[] = {
      {"C4", {60}},
      {"A4", {69}},
      {"F#3", {54}},
      {"Bb2", {46}},
      {"E#4", {65}},
      {"C-1", {0}},
      {"440hz", {69}},
      {"A3:m", {57, 60, 64}},
      {"C4:M", {60, 64, 67}},
      {"G3:7", {55, 59, 62, 65}},
      {"C4+E4+G4", {60, 64, 67}},
      {"D4:5", {62, 69}},
  };
  for (const auto& c : cases) {
    const auto got = parseChord(c.text);
    // Has to be fatal, as the loop below indexes both lists by the size of one.
    ASSERT_EQ(got.size(), c.midi.size()) << c.text;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.midi[i], 1e-9) << c.text;
  }
  for (const char* bad : {"H4", "C", "Cx4", "4", "C4:huge", "-5hz", ""})
    EXPECT_THROW(parseChord(bad), std::runtime_error) << bad;
}

TEST(Text, CommentsNeedASpaceSoSharpsSurvive) {
  // The # in F#4 follows a letter and stays, while the one after a space starts the comment. That
  // space itself is kept in the result.
  EXPECT_EQ(stripComment("pattern p F#4 . # a comment"), "pattern p F#4 . ");
  EXPECT_EQ(stripComment("# whole line"), "");
  EXPECT_EQ(stripComment("C#5 D#5"), "C#5 D#5");
}

TEST(Steps, HoldsRestsAccentsAndLegato) {
  // The last argument transposes by two semitones, so C4 gives 62 instead of 60. Each "."
  // lengthens the note before it and "-" is a rest: C4 with two dots is 3 steps long. The final
  // "." follows a rest and lengthens nothing.
  const auto notes = parseSteps({"C4", ".", ".", "-", "E4", ".", "G4!", "A4?", "-", "."}, 2);
  ASSERT_EQ(notes.size(), 4u);
  // A plain note has velocity 0.8, "!" raises it to 1.0 and "?" lowers it to 0.5. A note is legato
  // when the one before it lasts right up to its step: G4 at step 6 follows E4, which fills steps
  // 4 and 5, while E4 itself comes after a rest.
  struct Want {
    int step, length;
    double pitch, velocity;
    bool legato;
  } want[] = {{0, 3, 62, 0.8, false}, {4, 2, 66, 0.8, false}, {6, 1, 69, 1.0, true}, {7, 1, 71, 0.5, true}};
  for (std::size_t i = 0; i < notes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(notes[i].step, want[i].step);
    EXPECT_EQ(notes[i].length, want[i].length);
    EXPECT_DOUBLE_EQ(notes[i].pitches[0], want[i].pitch);
    EXPECT_DOUBLE_EQ(notes[i].velocity, want[i].velocity);
    EXPECT_EQ(notes[i].legato, want[i].legato);
  }
}

TEST(Song, ReportsFaultsWithTheirLine) {
  const std::string h = kHeader;
  // Each text breaks one rule on top of a valid header. In the "does not divide" case p*2 makes a
  // section of two bars, which the three bars of q cannot fill evenly. The last case is the header
  // alone, which is sound but gives nothing to play.
  struct Case {
    std::string text, needle;
  } cases[] = {
      {h + "pattern p C4 . . . . |\n", "bar 1: 5 steps, expected 16"},
      {h + "pattern p C4 . . . . . . . . . . . . . . . | C4 |\n", "bar 2"},
      {h + "bogus 3\n", "line 5: unknown directive"},
      {h + "instrument x wave=sine colour=red\n", "unknown setting 'colour'"},
      {h + "instrument x wave=flute\n", "unknown wave"},
      {h + "instrument x s=1.5\n", "s must lie in"},
      {h + "pattern p C4 . . . . . . . . . . . . . . . |\nsection s tone=q\n", "no pattern 'q'"},
      {h + "pattern p C4 . . . . . . . . . . . . . . . |\npattern q E4 . . . . . . . . . . . . . . . | E4 . . . . . . "
           ". . . . . . . . . | E4 . . . . . . . . . . . . . . . |\n"
           "section s tone=p*2 drums=q\n",
       "does not divide"},
      {h + "pattern p C4 . . . . . . . . . . . . . . . |\nsection s tone=p\norder s t\n", "no section 't'"},
      {h, "no order"},
  };
  for (const auto& c : cases)
    EXPECT_NE(errorOf(c.text).find(c.needle), std::string::npos) << c.needle << " / " << errorOf(c.text);
}

TEST(Song, EventsLandOnTheirSteps) {
  const auto song = parseSong(std::string(kHeader) +
                              "swing 0.2\n"
                              "pattern m C4 . - - E4 . . . - - - - - - - - |\n"
                              "pattern d k - k - - - - - - - - - - - - - |\n"
                              "section a tone=m@2*2 drums=d\n"
                              "order a a\n");
  // A beat at tempo 120 lasts half a second and holds four steps, so a step is 0.125 s.
  const double step = 60.0 / 120.0 / 4.0;
  // One bar of 16 steps, repeated twice in the section, with the section played twice: 16 * 2 * 2.
  EXPECT_EQ(song.totalSteps(), 64);
  // Events are grouped by instrument, so the drum part is found under "hit", the instrument the
  // kit gives to k, and not under "drums".
  const auto ev = songEvents(song);
  const auto& tone = ev.at("tone");
  ASSERT_EQ(tone.size(), 8u);  // two notes, twice a section, two sections
  EXPECT_DOUBLE_EQ(tone[0].start, 0.0);
  EXPECT_DOUBLE_EQ(tone[0].hold, 2 * step);
  // C4 is 60, and @2 in the section raises it by two semitones.
  EXPECT_DOUBLE_EQ(tone[0].pitches[0], 62.0);
  EXPECT_DOUBLE_EQ(tone[1].start, 4 * step);
  EXPECT_DOUBLE_EQ(tone[2].start, 16 * step);  // the repeat
  EXPECT_DOUBLE_EQ(tone[4].start, 32 * step);  // the second section
  const auto& hits = ev.at("hit");
  ASSERT_EQ(hits.size(), 8u);  // the one-bar drum part fills the two-bar section
  EXPECT_DOUBLE_EQ(hits[1].start, 2 * step);
  EXPECT_DOUBLE_EQ(hits[2].start, 16 * step);
  // Only odd steps are delayed. The notes checked above all start on even steps, which is why
  // their times show no swing.
  EXPECT_DOUBLE_EQ(song.stepTime(3), 3.2 * step);  // off-steps lag by the swing
}

TEST(Song, TailsPastTheEndWrapOntoTheStart) {
  // One note on the last step rings for half a second; nothing starts the bar.
  const auto song = parseSong(
      "tempo 120\nloudness -20\ntail 2\n"
      "instrument bell wave=sine a=0.001 d=0 s=1 r=0.5\n"
      "pattern p - - - - - - - - - - - - - - - A4 |\n"
      "section s bell=p\norder s\n");
  // The bar lasts 2 s and the note fills its last step, from 1.875 s to the end. The whole
  // half-second release therefore falls past the end and has to be mixed in from 0 to 0.5 s.
  const auto r = renderSong(song);
  ASSERT_EQ(r.channels, 2);
  const std::size_t frames = r.samples.size() / 2;
  // The wrapped tail must add no frames, or the loop would fall out of time.
  EXPECT_EQ(frames, static_cast<std::size_t>(2.0 * kSampleRate));  // one bar at 120
  const std::size_t ms20 = kSampleRate / 50;
  // The release sounds on at the start, and the join has no step.
  EXPECT_GT(rmsDb(r.samples, 0, 2 * ms20), -40.0);
  // Compares the left channel's first and last samples, which are neighbours when the song
  // repeats.
  EXPECT_LT(std::abs(r.samples[0] - r.samples[2 * (frames - 1)]), 0.05);
  // Before the note there is nothing; well after its release, nothing either.
  EXPECT_LT(rmsDb(r.samples, 2 * (kSampleRate * 6 / 10), 2 * (kSampleRate * 6 / 10 + ms20)), -80.0);
}

TEST(Song, RenderMeetsItsLoudnessWithoutClipping) {
  for (double target : {-24.0, -16.0, -6.0}) {
    const auto song = parseSong("tempo 140\nloudness " + std::to_string(target) +
                                "\n"
                                "instrument buzz wave=square duty=0.5 a=0.001 d=0.05 s=0.9 r=0.05\n"
                                "pattern p C4:M . . . E4:m . . . F4:M . . . G4:M . . . |\n"
                                "section s buzz=p*3\norder s\n");
    const auto r = renderSong(song);
    SCOPED_TRACE(target);
    // At -6 LUFS the soft clipper has to work, so the aim may fall short.
    if (target < -10.0) {
      EXPECT_NEAR(r.loudness, target, 0.3);
    }
    // The ceiling is about 0.841 and holds for all three targets, including the one whose loudness
    // cannot be reached.
    EXPECT_LE(r.peak, dbToGain(-1.5) + 1e-6);
    // The reported loudness must be what the samples measure, even when the target was missed.
    EXPECT_NEAR(integratedLoudness(r.samples, 2, kSampleRate), r.loudness, 1e-9);
  }
}

TEST(Effect, RendersTrimmedAndLevelled) {
  const auto fx = parseEffect(
      "peak -3\nloudness -6\n"
      "voice blip wave=square duty=0.25 pitch=C5 a=0.001 d=0.05 s=0.5 r=0.01\n"
      "note blip at=0\nseq blip at=0.1 step=0.05 C5 E5 . -\n");
  const auto r = renderEffect(fx);
  // An effect is mono, so samples divided by the rate are seconds.
  const double seconds = static_cast<double>(r.samples.size()) / kSampleRate;
  // The sequence starts at 0.1 s with steps of 0.05 s: C5 at 0.1, then E5 from 0.15 held by the
  // dot until 0.25. The release of 0.01 s ends it near 0.26, and the closing rest, which would run
  // to 0.30, is trimmed away.
  EXPECT_GT(seconds, 0.24);
  EXPECT_LT(seconds, 0.27);
  EXPECT_NEAR(gainToDb(r.peak), -3.0, 0.05);  // the ceiling comes before the loudness aim
  // A last sample close to zero keeps the effect from ending in a click.
  EXPECT_LT(std::abs(r.samples.back()), 1e-3);
}

TEST(Effect, ReportsFaultsWithTheirLine) {
  struct Case {
    std::string text, needle;
  } cases[] = {
      {"voice v wave=sine\nnote w at=0\n", "line 2: note needs a known voice"},
      {"voice v wave=sine\nnote v at=0 loud=3\n", "unknown setting 'loud'"},
      {"voice v wave=sine\n", "plays no note"},
      {"voice v wave=sine\nseq v step=0.1 C4 Q4\n", "not a pitch"},
  };
  for (const auto& c : cases) {
    // Declared inside the loop so that each case starts empty; if parsing succeeds it stays empty
    // and the search fails.
    std::string got;
    try {
      parseEffect(c.text);
    } catch (const std::runtime_error& e) {
      got = e.what();
    }
    EXPECT_NE(got.find(c.needle), std::string::npos) << got;
  }
}
