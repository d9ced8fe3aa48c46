// hs_synth sfx RECIPE OUT.wav | hs_synth music SCORE OUT.wav [--parts]
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "dsp.hpp"
#include "recipe.hpp"
#include "score.hpp"
#include "wav.hpp"

namespace {
// Reads the whole file into one string, since both parsers take the full text; a file that cannot
// be opened throws and ends in exit code 1.
std::string slurp(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

// Returns 2 for a wrong command line, 1 when a step throws a standard exception, and 0 on success.
int main(int argc, char** argv) {
  using namespace hs::synth;
  const bool parts = argc == 5 && std::string(argv[4]) == "--parts";
  // The argument count is tested first, so argv[1] is read only when it was given.
  if ((argc != 4 && !parts) || (std::string(argv[1]) != "sfx" && std::string(argv[1]) != "music")) {
    std::fprintf(stderr, "usage: hs_synth sfx|music INPUT OUTPUT.wav [--parts]\n");
    return 2;
  }
  const std::string mode = argv[1], input = argv[2], output = argv[3];
  try {
    if (mode == "sfx") {
      // Parsing and rendering finish before writeWav runs, so a bad recipe stops before the output
      // is touched.
      const auto r = renderEffect(parseEffect(slurp(input)));
      writeWav(output, r.samples, 1, kSampleRate);
      std::printf("%s: %.3f s, peak %.1f dBFS, rms %.1f dBFS\n", output.c_str(),
                  static_cast<double>(r.samples.size()) / kSampleRate, gainToDb(r.peak), gainToDb(r.rms));
    } else {
      const auto r = renderSong(parseSong(slurp(input)));
      writeWav(output, r.samples, 2, kSampleRate);
      // Stereo samples are interleaved, so their count is halved to get frames before dividing by
      // the rate.
      std::printf("%s: %.2f s, %.1f LUFS, peak %.1f dBFS, rms %.1f dBFS, cut tail %.0f dB\n", output.c_str(),
                  static_cast<double>(r.samples.size()) / 2 / kSampleRate, r.loudness, gainToDb(r.peak),
                  gainToDb(r.rms), gainToDb(r.tailResidue));
      if (parts)
        for (const auto& [name, rms] : r.partRms) std::printf("  %-10s %6.1f dBFS rms\n", name.c_str(), gainToDb(rms));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", input.c_str(), e.what());
    return 1;
  }
  return 0;
}
