// Building blocks of hs_synth where a fault would not be heard until a build sounds wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

#include "dsp.hpp"
#include "loudness.hpp"
#include "wav.hpp"

using namespace hs::synth;

namespace {
// The top byte is made unsigned before its shift, because a value of 128 or more shifted by 24
// would not fit a signed int. The lower bytes cannot reach the sign bit.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
// Interleaved samples of a tone starting at phase zero, with the same value in every channel. The
// number of frames is rounded down.
std::vector<float> sine(double hz, double amp, double seconds, int channels) {
  const auto n = static_cast<std::size_t>(seconds * kSampleRate);
  std::vector<float> out(n * channels);
  for (std::size_t i = 0; i < n; ++i)
    for (int c = 0; c < channels; ++c)
      out[i * channels + c] = static_cast<float>(amp * std::sin(2.0 * std::numbers::pi * hz * i / kSampleRate));
  return out;
}
}  // namespace

TEST(Wav, HeaderDescribesTheSamples) {
  for (int channels : {1, 2}) {
    const std::vector<float> pcm(6, 0.25f);
    const auto b = encodeWav(pcm, channels, 44100);
    // Six samples of two bytes follow a 44-byte header in both cases: six frames in mono, three in
    // stereo.
    ASSERT_EQ(b.size(), 44u + 12u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size leaves out its own field and the tag before it, so a file of 56 bytes says 48.
    EXPECT_EQ(le32(b, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(b, 16), 16u);  // fmt chunk size
    EXPECT_EQ(le16(b, 20), 1u);   // PCM
    EXPECT_EQ(le16(b, 22), channels);
    EXPECT_EQ(le32(b, 24), 44100u);
    // Bytes per second: 88200 in mono and 176400 in stereo.
    EXPECT_EQ(le32(b, 28), 44100u * channels * 2);  // byte rate
    EXPECT_EQ(le16(b, 32), channels * 2);           // block align
    EXPECT_EQ(le16(b, 34), 16u);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(le32(b, 40), 12u);
  }
}

TEST(Wav, SamplesAreRoundedLittleEndianAndClamped) {
  // The expected values fit a scale of 32767: 0.5 becomes 16383.5 and rounds away from zero to
  // 16384. Clamping is symmetric, so -3.0 gives -32767 and not -32768.
  struct Case {
    float in;
    std::int16_t out;
  } cases[] = {{0.0f, 0}, {0.5f, 16384}, {-0.5f, -16384}, {1.0f, 32767}, {1.7f, 32767}, {-3.0f, -32767}};
  std::vector<float> pcm;
  for (auto c : cases) pcm.push_back(c.in);
  const auto b = encodeWav(pcm, 1, 44100);
  for (std::size_t i = 0; i < pcm.size(); ++i)
    EXPECT_EQ(static_cast<std::int16_t>(le16(b, 44 + 2 * i)), cases[i].out) << "input " << cases[i].in;
}

TEST(Wav, ReadsBackWhatItWrites) {
  const auto path = std::filesystem::temp_directory_path() / "hs_synth_roundtrip.wav";
  const auto pcm = sine(440.0, 0.7, 0.05, 2);
  writeWav(path.string(), pcm, 2, 44100);
  const auto w = readWav(path.string());
  EXPECT_EQ(w.channels, 2);
  EXPECT_EQ(w.sampleRate, 44100);
  ASSERT_EQ(w.samples.size(), pcm.size());
  // Writing rounds to 16 bits, so a sample may come back off by up to one step of that scale.
  for (std::size_t i = 0; i < pcm.size(); ++i) ASSERT_NEAR(w.samples[i], pcm[i], 1.0 / 32767);
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // readWav opens it.
  std::ofstream(path, std::ios::trunc) << "not a wave file at all, but long enough to have a header.";
  EXPECT_THROW(readWav(path.string()), std::runtime_error);
  std::filesystem::remove(path);
}

TEST(Adsr, StagesEndAtTheirTimesAndReleaseIsContinuous) {
  // hold is the time from the note's start to its release. The last two cases let go before the
  // attack or the decay is over, so the release starts from a level other than s.
  struct Case {
    double a, d, s, r, hold;
  } cases[] = {
      {0.01, 0.1, 0.5, 0.2, 0.5},   // full shape
      {0.05, 0.2, 0.0, 0.05, 0.4},  // percussive: decays to nothing while held
      {0.2, 0.1, 0.8, 0.3, 0.08},   // released during the attack
      {0.01, 0.3, 0.6, 0.1, 0.15},  // released during the decay
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "a=" << c.a << " d=" << c.d << " hold=" << c.hold);
    const Adsr env{c.a, c.d, c.s, c.r};
    EXPECT_DOUBLE_EQ(env.level(0.0, c.hold), 0.0);
    // A note released during its attack does not get to full level: with a hold of 0.08 s and an
    // attack of 0.2 s there is no peak to check.
    if (c.hold > c.a) {
      EXPECT_NEAR(env.level(c.a, c.hold), 1.0, 1e-9);
    }
    // Likewise the sustain level is reached only if the hold outlasts attack and decay; the last
    // case lets go at 0.15 s, before 0.31 s.
    if (c.hold > c.a + c.d) {
      EXPECT_NEAR(env.level(c.a + c.d, c.hold), c.s, 1e-9);
    }
    EXPECT_DOUBLE_EQ(env.length(c.hold), c.hold + c.r);
    // The bound asks for a release that flattens out towards its end. A straight line from 0.5
    // over 0.2 s would still stand at 2.5e-9 one nanosecond before the end.
    EXPECT_LT(env.level(env.length(c.hold) - 1e-9, c.hold), 1e-12);
    EXPECT_EQ(env.level(env.length(c.hold) + 1e-9, c.hold), 0.0);
    // No step at the release, and never above full level.
    EXPECT_NEAR(env.level(c.hold - 1e-7, c.hold), env.level(c.hold + 1e-7, c.hold), 1e-4);
    // Higher than any level, so the first comparison passes and the rest check that the release
    // does not rise.
    double prev = 2.0;
    for (double t = c.hold; t < env.length(c.hold); t += 1e-3) {
      const double l = env.level(t, c.hold);
      EXPECT_LE(l, prev + 1e-12);
      prev = l;
    }
    for (double t = 0.0; t < env.length(c.hold); t += 1e-3) EXPECT_LE(env.level(t, c.hold), 1.0);
  }
}

TEST(Oscillator, PitchDutyAndRange) {
  struct Case {
    Wave wave;
    double duty;
  } cases[] = {{Wave::Sine, 0.5}, {Wave::Triangle, 0.5}, {Wave::Square, 0.5}, {Wave::Square, 0.125}, {Wave::Saw, 0.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "wave " << static_cast<int>(c.wave) << " duty " << c.duty);
    Oscillator osc;
    // Exactly one second of samples, so the number of cycles counted below equals the frequency in
    // hertz.
    std::vector<double> x(kSampleRate);
    for (auto& v : x) v = osc.next(c.wave, 441.0, c.duty);
    double mean = 0.0, lo = 0.0, hi = 0.0;
    for (double v : x) {
      mean += v / x.size();
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    EXPECT_NEAR(mean, 0.0, 0.01);  // no DC to thump under an envelope
    // The bounds leave a tenth above full scale for overshoot.
    EXPECT_GE(lo, -1.1);
    EXPECT_LE(hi, 1.1);
    // Counts upward crossings of the mean, one to a cycle. The tolerance of one covers a crossing
    // that falls on the edge of the buffer.
    int rising = 0;
    for (std::size_t i = 1; i < x.size(); ++i)
      if (x[i - 1] - mean < 0.0 && x[i] - mean >= 0.0) ++rising;
    EXPECT_NEAR(rising, 441, 1);
    if (c.wave == Wave::Square) {
      int high = 0;
      for (double v : x) high += v > mean;
      // The share of samples above the mean is the duty: at 0.125 between 0.105 and 0.145 of them
      // may be high.
      EXPECT_NEAR(static_cast<double>(high) / x.size(), c.duty, 0.02);
    }
  }
}

TEST(Oscillator, NoiseIsDeterministicAndHoldsAtItsRate) {
  // Two generators with the same seed must agree sample for sample, and the third, with another
  // seed, must differ from them at least once.
  Oscillator a(5), b(5), c(6);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    // A rate of 1e6 is far above the sample rate, so the noise is not held over long runs of equal
    // samples.
    const double va = a.next(Wave::Noise, 1e6), vb = b.next(Wave::Noise, 1e6), vc = c.next(Wave::Noise, 1e6);
    ASSERT_EQ(va, vb);
    differs |= va != vc;
  }
  EXPECT_TRUE(differs);
  Oscillator slow(1);
  int changes = 0;
  double prev = slow.next(Wave::Noise, 441.0);
  for (int i = 1; i < kSampleRate; ++i) {
    const double v = slow.next(Wave::Noise, 441.0);
    changes += v != prev;
    prev = v;
  }
  // Over one second a new value is due 441 times; between those moments the output has to stay
  // exactly the same.
  EXPECT_NEAR(changes, 441, 2);
}

TEST(Svf, StableAtEveryCutoffAndResonance) {
  for (double fc : {20.0, 1000.0, 12000.0, 21000.0, 40000.0}) {
    for (double q : {0.5, 4.0, 20.0}) {
      for (auto mode : {FilterMode::Low, FilterMode::Band, FilterMode::High}) {
        SCOPED_TRACE(testing::Message() << "fc " << fc << " q " << q << " mode " << static_cast<int>(mode));
        Svf f;
        // Even a cutoff of 40000 Hz has to leave the filter stable.
        f.set(fc, q);
        Rng rng(3);
        double peak = 0.0;
        // Half a second of noise excites the filter at all frequencies. The limit on the peak
        // grows with resonance: 6 for a q of 0.5 and 84 for a q of 20.
        for (int i = 0; i < kSampleRate / 2; ++i) peak = std::max(peak, std::abs(f.process(rng.bipolar(), mode)));
        EXPECT_TRUE(std::isfinite(peak));
        EXPECT_LT(peak, 4.0 * q + 4.0);
        // Left alone, it rings down to nothing.
        double last = 0.0;
        // The slowest case is 20 Hz with a q of 20, whose ringing falls by a factor of e about
        // every 0.32 s. Eight seconds give it some 25 such spans, enough to get below 1e-6.
        for (int i = 0; i < 8 * kSampleRate; ++i) last = f.process(0.0, mode);
        // A NaN fails here as well, since comparing with it is false.
        EXPECT_LT(std::abs(last), 1e-6);
      }
    }
  }
}

TEST(Svf, LowPassPassesDcAndCutsHighs) {
  Svf f;
  f.set(500.0, 0.707);
  double y = 0.0;
  for (int i = 0; i < kSampleRate / 10; ++i) y = f.process(1.0, FilterMode::Low);
  EXPECT_NEAR(y, 1.0, 1e-3);
  // Takes a new filter for each frequency, so no state carries over, and reads the peak from the
  // second half of the tone, after the start has settled.
  auto gainAt = [](double hz) {
    Svf g;
    g.set(500.0, 0.707);
    const auto x = sine(hz, 1.0, 0.5, 1);
    double peak = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      const double v = g.process(x[i], FilterMode::Low);
      if (i > x.size() / 2) peak = std::max(peak, std::abs(v));
    }
    return gainToDb(peak);
  };
  EXPECT_NEAR(gainAt(100.0), 0.0, 0.5);
  EXPECT_NEAR(gainAt(500.0), -3.0, 0.5);
  // From 500 to 4000 Hz is three octaves, about -36 dB, and the limit leaves 3 dB of room.
  EXPECT_LT(gainAt(4000.0), -33.0);  // two poles: about 12 dB an octave
}

TEST(Loudness, MatchesTheReferenceLevels) {
  // A 1 kHz tone at -20 dBFS reads -20 LUFS in both channels and 3 dB less in one.
  EXPECT_NEAR(integratedLoudness(sine(1000.0, 0.1, 3.0, 2), 2, kSampleRate), -20.0, 0.1);
  // Channel powers are added, so one channel instead of two halves the power: 10 * log10(2) is
  // 3.01 dB.
  EXPECT_NEAR(integratedLoudness(sine(1000.0, 0.1, 3.0, 1), 1, kSampleRate), -23.01, 0.1);
  // K-weighting: low bass counts for less, presence for more.
  EXPECT_LT(integratedLoudness(sine(40.0, 0.1, 3.0, 1), 1, kSampleRate), -24.0);
  // Both limits are set around the -23.01 that the same amplitude reads at 1 kHz.
  EXPECT_GT(integratedLoudness(sine(3000.0, 0.1, 3.0, 1), 1, kSampleRate), -21.0);
}

TEST(Loudness, GatesIgnoreSilenceAndQuietPassages) {
  auto tone = sine(1000.0, 0.1, 3.0, 2);
  auto withSilence = tone;
  // Adds as much silence as there is tone. A plain average would halve the power and read about
  // -23, so a result near -20 shows the silent blocks were left out.
  withSilence.resize(tone.size() * 2, 0.0f);
  EXPECT_NEAR(integratedLoudness(withSilence, 2, kSampleRate), -20.0, 0.3);  // blocks astride the edge count
  auto withQuiet = tone;
  for (float s : sine(1000.0, 0.005, 3.0, 2)) withQuiet.push_back(s);  // -46 dBFS, under the relative gate
  // At -46 the quiet part lies above the absolute gate of -70, so only the relative gate can
  // remove it.
  EXPECT_NEAR(integratedLoudness(withQuiet, 2, kSampleRate), -20.0, 0.5);
  // With no block above the gate the result is the floor of -70, not minus infinity.
  EXPECT_EQ(integratedLoudness(std::vector<float>(2 * kSampleRate, 0.0f), 2, kSampleRate), -70.0);
}

TEST(SoftClip, TransparentBelowTheKneeAndBoundedAbove) {
  // Up to the knee at 0.7 the value must come back unchanged, so quiet material passes without
  // distortion.
  for (double x = -0.7; x <= 0.7; x += 0.01) EXPECT_DOUBLE_EQ(softClip(x, 0.7, 0.85), x);
  double prev = 0.0;
  // Goes far beyond full scale to show that the curve stays at or under 0.85, does not turn back
  // down, and treats negative input as the mirror image of positive.
  for (double x = 0.0; x < 20.0; x += 0.01) {
    const double y = softClip(x, 0.7, 0.85);
    EXPECT_LE(y, 0.85);
    EXPECT_GE(y, prev);
    EXPECT_DOUBLE_EQ(softClip(-x, 0.7, 0.85), -y);
    prev = y;
  }
}
