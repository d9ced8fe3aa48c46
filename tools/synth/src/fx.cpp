/*
 * Turns one mono input into a wet stereo pair. The reverb sums eight parallel combs and sends the
 * sum through four allpasses in series, once for each side with different delay lengths. The delay
 * feeds two lines into each other, so repeats alternate between left and right. Each call starts
 * from silent buffers and keeps no state afterwards.
 */
#include "fx.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "dsp.hpp"

namespace hs::synth {
namespace {

class Comb {
 public:
  explicit Comb(std::size_t length) : buf_(length, 0.0f) {}
  float process(float x, float feedback, float damp) {
    const float y = buf_[pos_];
    // A low-pass inside the loop dulls each pass further. Damp 0 feeds back the plain echo; damp 1
    // leaves `store_` at zero, so there is a single echo and no tail.
    store_ = y * (1.0f - damp) + store_ * damp;
    buf_[pos_] = x + store_ * feedback;
    if (++pos_ == buf_.size()) pos_ = 0;
    return y;
  }

 private:
  std::vector<float> buf_;
  std::size_t pos_ = 0;
  float store_ = 0.0f;
};

class Allpass {
 public:
  explicit Allpass(std::size_t length) : buf_(length, 0.0f) {}
  float process(float x) {
    const float b = buf_[pos_];
    buf_[pos_] = x + b * 0.5f;
    if (++pos_ == buf_.size()) pos_ = 0;
    return b - x;
  }

 private:
  std::vector<float> buf_;
  std::size_t pos_ = 0;
};

void reverbSide(const std::vector<float>& in, const ReverbSettings& s, std::size_t spread, std::vector<float>& out) {
  // Mutually prime lengths spread the echoes so the tail does not ring at one pitch.
  static constexpr std::array<std::size_t, 8> kCombs = {1123, 1201, 1277, 1361, 1433, 1499, 1567, 1637};
  static constexpr std::array<std::size_t, 4> kAllpasses = {557, 443, 347, 229};
  std::vector<Comb> combs;
  for (auto len : kCombs) combs.emplace_back(len + spread);
  std::vector<Allpass> allpasses;
  for (auto len : kAllpasses) allpasses.emplace_back(len + spread);
  // Feedback stays under 0.9 so the tail dies within a few seconds.
  const auto feedback = static_cast<float>(0.6 + 0.29 * std::clamp(s.size, 0.0, 1.0));
  const auto damp = static_cast<float>(std::clamp(s.damp, 0.0, 1.0));
  const auto gain = static_cast<float>(0.02 * s.wet);
  out.assign(in.size(), 0.0f);
  for (std::size_t n = 0; n < in.size(); ++n) {
    const float x = in[n] * gain;
    float acc = 0.0f;
    for (auto& c : combs) acc += c.process(x, feedback, damp);
    for (auto& a : allpasses) acc = a.process(acc);
    out[n] = acc;
  }
}

}  // namespace

void reverb(const std::vector<float>& in, const ReverbSettings& s, std::vector<float>& left,
            std::vector<float>& right) {
  reverbSide(in, s, 0, left);
  // The 23 extra samples in each delay line make the right side's echoes fall at other times than
  // the left's, which gives the width.
  reverbSide(in, s, 23, right);
}

void pingPongDelay(const std::vector<float>& in, const DelaySettings& s, std::vector<float>& left,
                   std::vector<float>& right) {
  // At least one sample, because the loop reads a line before it writes the same index.
  const auto d = static_cast<std::size_t>(std::max(1L, std::lround(s.seconds * kSampleRate)));
  left.assign(in.size(), 0.0f);
  right.assign(in.size(), 0.0f);
  std::vector<float> lineL(in.size(), 0.0f), lineR(in.size(), 0.0f);
  const auto fb = static_cast<float>(std::clamp(s.feedback, 0.0, 0.9));
  const auto keep = static_cast<float>(std::clamp(s.damp, 0.0, 0.99));
  const auto wet = static_cast<float>(s.wet);
  float lpL = 0.0f, lpR = 0.0f;
  for (std::size_t n = 0; n < in.size(); ++n) {
    const float dl = n >= d ? lineL[n - d] : 0.0f;
    const float dr = n >= d ? lineR[n - d] : 0.0f;
    // The filtered value is both heard and fed back, so each repeat is duller than the last.
    // `keep` stays below 1, or the filter would never leave zero.
    lpL += (dl - lpL) * (1.0f - keep);
    lpR += (dr - lpR) * (1.0f - keep);
    // The input enters the left line only. With feedback 0.35 and no damping, an impulse of 1
    // returns as 1 on the left after d samples, 0.35 on the right after 2d and 0.1225 on the left
    // after 3d.
    lineL[n] = in[n] + lpR * fb;
    lineR[n] = lpL * fb;
    left[n] = lpL * wet;
    right[n] = lpR * wet;
  }
}

}  // namespace hs::synth
