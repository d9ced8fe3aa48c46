#pragma once
#include <string>
#include <vector>

namespace hs::synth {

// A '#' at the start or after a space begins a comment ('F#4' is a pitch).
std::string stripComment(const std::string& line);
std::vector<std::string> splitWords(const std::string& line);
std::vector<std::string> splitOn(const std::string& s, char sep);
double parseNumber(const std::string& s);  // throws on anything but a whole number token

// "C4" = 60, "F#3", "Bb2", or a frequency such as "440hz"; throws if not a pitch.
double parsePitch(const std::string& s);
// "A3:m", "C4:M7", "G3:7" or "C4+E4+G4"; a single pitch is a one-note chord.
std::vector<double> parseChord(const std::string& s);

}  // namespace hs::synth
