// Every sound the game opens, read the way the game reads it (SDL_mixer), plus the
// loop seam of each track's PCM before it was encoded.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dsp.hpp"
#include "loudness.hpp"
#include "text.hpp"
#include "wav.hpp"

using namespace hs::synth;

namespace {

const std::string kAssets = HS_ASSET_DIR;
// Effect names carry no extension and get .wav added where they are opened; the music names are
// used as they are. kMusic and kMusicPcm are parallel lists, where index i is the same track
// encoded and raw.
const std::vector<std::string> kEffects = splitOn(HS_EFFECT_NAMES, '|');
const std::vector<std::string> kMusic = splitOn(HS_MUSIC_NAMES, '|');
const std::vector<std::string> kMusicPcm = splitOn(HS_MUSIC_PCM, '|');
constexpr int kRate = 44100;
// A linear gain of about 0.891, to be compared with linear peaks and not with dB values.
const double kMinus1dB = dbToGain(-1.0);

// Decoded samples as the mixer hands them over: stereo, 16-bit, 44.1 kHz.
struct Decoded {
  std::vector<float> samples;
  // Left and right samples alternate, so 88200 samples make one second.
  double seconds() const { return samples.size() / 2.0 / kRate; }
};

// Opens the audio device once for all tests of the suite. It has to be open before decode runs,
// because Mix_LoadWAV converts what it loads to the device's format.
class Mixer : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_MP3);
    ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // Asks what was really opened, since the cast in decode and the arithmetic in seconds() hold
    // only for 16-bit stereo at kRate.
    Mix_QuerySpec(&rate, &format, &channels);
    ASSERT_EQ(rate, kRate);
    ASSERT_EQ(format, AUDIO_S16SYS);
    ASSERT_EQ(channels, 2);
  }
  static void TearDownTestSuite() {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
  }
  // Fatal assertions cannot be used in a function that returns a value, so a file that fails to
  // load is recorded as a failure and comes back as empty samples. Callers that go on to measure
  // levels assert that it is not empty.
  static Decoded decode(const std::string& path) {
    Decoded d;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    EXPECT_NE(chunk, nullptr) << path << ": " << Mix_GetError();
    if (!chunk) return d;
    const auto* s = reinterpret_cast<const Sint16*>(chunk->abuf);
    // alen counts bytes, two to a sample.
    d.samples.resize(chunk->alen / 2);
    // Dividing by 32768 maps the lowest value, -32768, to exactly -1, and 32767 to just under 1.
    for (std::size_t i = 0; i < d.samples.size(); ++i) d.samples[i] = s[i] / 32768.0f;
    Mix_FreeChunk(chunk);
    return d;
  }
};

// Mean power in dB over count samples. Both from and count are in samples, not frames, so stereo
// callers double them. The tiny constant makes digital silence read -200 dB instead of taking the
// logarithm of zero.
double windowDb(const std::vector<float>& x, std::size_t from, std::size_t count) {
  double s = 0.0;
  for (std::size_t i = from; i < from + count; ++i) s += static_cast<double>(x[i]) * x[i];
  return 10.0 * std::log10(s / count + 1e-20);
}

// Loudest 50 ms: how loud a short effect is heard.
double loudestWindowDb(const std::vector<float>& x) {
  // 2 * 44100 / 20 is 4410 samples, or 2205 stereo frames. The window moves on by a quarter of
  // that, so a short burst is not missed by straddling two windows.
  const std::size_t w = 2 * kRate / 20;
  // An effect shorter than the window is measured whole, without silence added that would make it
  // read quieter.
  if (x.size() <= w) return windowDb(x, 0, x.size());
  double best = -200.0;
  for (std::size_t at = 0; at + w <= x.size(); at += w / 4) best = std::max(best, windowDb(x, at, w));
  return best;
}

}  // namespace

TEST_F(Mixer, EffectsOpenAreShortAudibleAndUnclipped) {
  for (const auto& name : kEffects) {
    SCOPED_TRACE(name);
    const std::string path = kAssets + "/sounds/" + name + ".wav";
    const auto d = decode(path);
    ASSERT_FALSE(d.samples.empty());
    if (name == "ending2") {
      EXPECT_GE(d.seconds(), 2.0);
      EXPECT_LE(d.seconds(), 3.0);
    } else {
      EXPECT_GE(d.seconds(), 0.02);
      EXPECT_LT(d.seconds(), 0.8);
    }
    const auto lv = measureLevels(d.samples);
    // Together with the next check this holds the peak between -6 and -1 dB, about 0.50 to 0.89 as
    // a linear value.
    EXPECT_LE(lv.peak, kMinus1dB);
    EXPECT_GT(gainToDb(lv.peak), -6.0) << "levelled far below its ceiling";
    EXPECT_GT(gainToDb(lv.rms), -30.0);
    // The file itself: mono, 16-bit, our rate.
    const auto w = readWav(path);
    // Samples from decode are already converted to stereo at the device's rate, so only the file
    // read directly can show its own format.
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.sampleRate, kRate);
  }
}

TEST_F(Mixer, MusicStreamsOpenAndLastAMinute) {
  for (const auto& name : kMusic) {
    SCOPED_TRACE(name);
    Mix_Music* music = Mix_LoadMUS((kAssets + "/music/" + name).c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();
    EXPECT_EQ(Mix_GetMusicType(music), MUS_MP3);
    EXPECT_GE(Mix_MusicDuration(music), 60.0);
    EXPECT_LT(Mix_MusicDuration(music), 120.0);
    Mix_FreeMusic(music);
  }
}

// Works in two passes: the tracks are measured first, then each effect is held against the loudest
// of them.
TEST_F(Mixer, MusicDecodesGaplessAtOneLoudnessBelowTheEffects) {
  ASSERT_EQ(kMusic.size(), kMusicPcm.size());
  std::vector<double> lufs;
  double loudestMusicRms = -200.0;
  for (std::size_t i = 0; i < kMusic.size(); ++i) {
    SCOPED_TRACE(kMusic[i]);
    const auto d = decode(kAssets + "/music/" + kMusic[i]);
    ASSERT_FALSE(d.samples.empty());
    const auto lv = measureLevels(d.samples);
    EXPECT_LE(lv.peak, kMinus1dB);
    EXPECT_GT(gainToDb(lv.rms), -30.0);
    // The decoder trims the encoder's padding, so the loop is as long as the score's.
    const auto pcm = readWav(kMusicPcm[i]);
    EXPECT_NEAR(static_cast<double>(d.samples.size() / 2), static_cast<double>(pcm.frames()), 1.0);
    lufs.push_back(integratedLoudness(d.samples, 2, kRate));
    loudestMusicRms = std::max(loudestMusicRms, gainToDb(lv.rms));
  }
  const auto [lo, hi] = std::minmax_element(lufs.begin(), lufs.end());
  EXPECT_LE(*hi - *lo, 2.0) << "tracks differ in loudness";
  for (const auto& name : kEffects) {
    const auto d = decode(kAssets + "/sounds/" + name + ".wav");
    // If the loudest track had an RMS of -18 dB, each effect would need 50 ms above -12 dB.
    EXPECT_GT(loudestWindowDb(d.samples), loudestMusicRms + 6.0) << name << " would drown in the music";
  }
}

// Reads the raw PCM with readWav, so it needs no audio device and stands outside the Mixer
// fixture.
TEST(MusicPcm, LoopsWithoutGapClickOrJump) {
  for (const auto& path : kMusicPcm) {
    SCOPED_TRACE(path);
    const auto w = readWav(path);
    ASSERT_EQ(w.channels, 2);
    ASSERT_EQ(w.sampleRate, kRate);
    const std::size_t frames = w.frames(), win = kRate / 50;  // 20 ms
    // Besides setting the minimum length, this keeps the unsigned frames - win below from wrapping
    // round.
    ASSERT_GE(frames, 60u * kRate);
    const double last = windowDb(w.samples, 2 * (frames - win), 2 * win);
    const double first = windowDb(w.samples, 0, 2 * win);
    EXPECT_GT(last, -40.0) << "the end falls silent";
    EXPECT_GT(first, -40.0) << "the start is silent";
    EXPECT_LT(std::abs(last - first), 10.0) << "level jumps at the loop: " << last << " dB to " << first << " dB";
    // A click is a step at the join larger than any step the music takes around it.
    for (int c = 0; c < 2; ++c) {
      auto at = [&](std::size_t f) { return w.samples[2 * f + c]; };
      // The largest step between neighbouring frames, gathered from the last and first 20 ms,
      // leaving out the join itself.
      double local = 0.0;
      for (std::size_t f = frames - win; f + 1 < frames; ++f)
        local = std::max(local, double(std::abs(at(f + 1) - at(f))));
      for (std::size_t f = 0; f + 1 < win; ++f) local = std::max(local, double(std::abs(at(f + 1) - at(f))));
      // Looping plays frame 0 straight after the last frame. With a local step of 0.02 the join
      // may jump by up to 0.0301; the small constant leaves room where the music hardly moves.
      EXPECT_LE(std::abs(at(0) - at(frames - 1)), 1.5 * local + 1e-4) << "channel " << c;
    }
  }
}
