/*
 * Converts between float samples and 16-bit PCM WAV files. encodeWav builds the whole file in
 * memory through a Writer and writeWav puts those bytes on disk. readWav loads a file whole and
 * walks its chunks until it reaches the samples. Both directions scale by 32767, so full scale
 * survives a round trip.
 */
#include "wav.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace hs::synth {
namespace {
// Writes at a cursor into a presized buffer (vector::insert trips a GCC 12 false warning).
struct Writer {
  // Not owned and not bounds-checked: the buffer must already have room for everything written.
  std::uint8_t* p;
  void u16(std::uint16_t v) {
    *p++ = static_cast<std::uint8_t>(v & 0xff);
    *p++ = static_cast<std::uint8_t>(v >> 8);
  }
  void u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) *p++ = static_cast<std::uint8_t>((v >> (8 * i)) & 0xff);
  }
  void tag(const char* t) {
    for (int i = 0; i < 4; ++i) *p++ = static_cast<std::uint8_t>(t[i]);
  }
};
std::uint32_t get32(const std::uint8_t* p) {
  // The top byte is widened to unsigned first, since shifting 128 or more left by 24 doesn't fit a
  // signed int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

std::vector<std::uint8_t> encodeWav(const std::vector<float>& interleaved, int channels, int sampleRate) {
  const auto dataBytes = static_cast<std::uint32_t>(interleaved.size() * 2);
  // The header takes 44 bytes: 12 for RIFF/WAVE, 24 for the fmt chunk and 8 for the data chunk's
  // head.
  std::vector<std::uint8_t> b(44 + dataBytes);
  Writer w{b.data()};
  w.tag("RIFF");
  // Counts the bytes after this field, so the file size less 8.
  w.u32(36 + dataBytes);
  w.tag("WAVE");
  w.tag("fmt ");
  w.u32(16);
  w.u16(1);  // PCM
  w.u16(static_cast<std::uint16_t>(channels));
  w.u32(static_cast<std::uint32_t>(sampleRate));
  w.u32(static_cast<std::uint32_t>(sampleRate * channels * 2));
  w.u16(static_cast<std::uint16_t>(channels * 2));
  w.u16(16);
  w.tag("data");
  w.u32(dataBytes);
  for (float s : interleaved) {
    // Clamping first keeps the value within int16_t. 0.5 becomes 16383.5, which lround takes to
    // 16384; -32768 is never produced.
    const double v = std::clamp(static_cast<double>(s), -1.0, 1.0) * 32767.0;
    w.u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v))));
  }
  return b;
}

void writeWav(const std::string& path, const std::vector<float>& interleaved, int channels, int sampleRate) {
  const auto bytes = encodeWav(interleaved, channels, sampleRate);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this one test covers it.
  if (!out) throw std::runtime_error("cannot write " + path);
}

WavData readWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    throw std::runtime_error(path + ": not a RIFF/WAVE file");
  WavData w;
  std::size_t pos = 12;
  bool haveFmt = false;
  while (pos + 8 <= b.size()) {
    const std::uint32_t size = get32(b.data() + pos + 4);
    const std::uint8_t* body = b.data() + pos + 8;
    // Must come before any use of body, which may otherwise point past the end of the buffer.
    if (pos + 8 + size > b.size()) throw std::runtime_error(path + ": truncated chunk");
    if (std::memcmp(b.data() + pos, "fmt ", 4) == 0) {
      // The size test comes first so that the read at offset 14 stays inside the chunk.
      if (size < 16 || get16(body) != 1 || get16(body + 14) != 16) throw std::runtime_error(path + ": not 16-bit PCM");
      w.channels = get16(body + 2);
      w.sampleRate = static_cast<int>(get32(body + 4));
      haveFmt = true;
    } else if (std::memcmp(b.data() + pos, "data", 4) == 0) {
      if (!haveFmt) throw std::runtime_error(path + ": data before fmt");
      // An odd last byte is dropped.
      w.samples.resize(size / 2);
      for (std::size_t i = 0; i < w.samples.size(); ++i)
        w.samples[i] = static_cast<float>(static_cast<std::int16_t>(get16(body + 2 * i)) / 32767.0);
      return w;
    }
    // Skips fmt once read, and chunks of unknown kinds. Chunks are padded to even length, so one
    // of 5 bytes advances pos by 8 + 5 + 1 = 14.
    pos += 8 + size + (size & 1);
  }
  throw std::runtime_error(path + ": no data chunk");
}

}  // namespace hs::synth
