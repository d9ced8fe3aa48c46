/*
 * Cuts a line of text into words and turns words into numbers, pitches and chords. parseChord
 * splits a chord into pitches for parsePitch, which in turn leaves frequencies to parseNumber.
 * Pitches are semitone numbers held as double, so a frequency can land between two keys. The
 * functions share no mutable state.
 */
#include "text.hpp"

#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

#include "dsp.hpp"

namespace hs::synth {

std::string stripComment(const std::string& line) {
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
  return line;
}

std::vector<std::string> splitWords(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Keeps empty pieces, unlike splitWords: "a++b" gives three parts and an empty string gives one.
std::vector<std::string> splitOn(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}

double parseNumber(const std::string& s) {
  std::size_t used = 0;
  double v = 0.0;
  try {
    v = std::stod(s, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // std::stod stops at the first character it can't use, so "1.5x" leaves used at 3 of 4 and is
  // refused. It also accepts "inf" and "nan", hence the isfinite test.
  if (used == 0 || used != s.size() || !std::isfinite(v)) throw std::runtime_error("not a number: '" + s + "'");
  return v;
}

double parsePitch(const std::string& s) {
  if (s.size() > 2 && (s.ends_with("hz") || s.ends_with("Hz"))) {
    const double hz = parseNumber(s.substr(0, s.size() - 2));
    if (hz <= 0.0) throw std::runtime_error("frequency must be positive: '" + s + "'");
    return hzToMidi(hz);
  }
  // Semitones above C, because octave numbers change at C and not at A.
  static const int kLetter[] = {9, 11, 0, 2, 4, 5, 7};  // A..G
  if (s.empty() || s[0] < 'A' || s[0] > 'G') throw std::runtime_error("not a pitch: '" + s + "'");
  int semis = kLetter[s[0] - 'A'];
  std::size_t i = 1;
  // Accidentals add up and may cross the octave: "Cb4" is 60 - 1 = 59, the same as "B3".
  for (; i < s.size() && (s[i] == '#' || s[i] == 'b'); ++i) semis += s[i] == '#' ? 1 : -1;
  if (i == s.size()) throw std::runtime_error("pitch needs an octave: '" + s + "'");
  const std::string oct = s.substr(i);
  for (std::size_t j = 0; j < oct.size(); ++j)
    if (!std::isdigit(static_cast<unsigned char>(oct[j])) && !(j == 0 && oct[j] == '-'))
      throw std::runtime_error("not a pitch: '" + s + "'");
  return 12.0 * (std::stoi(oct) + 1) + semis;
}

std::vector<double> parseChord(const std::string& s) {
  static const std::map<std::string, std::vector<int>> kQualities = {
      {"M", {0, 4, 7}},         {"m", {0, 3, 7}},       {"7", {0, 4, 7, 10}},    {"M7", {0, 4, 7, 11}},
      {"m7", {0, 3, 7, 10}},    {"sus2", {0, 2, 7}},    {"sus4", {0, 5, 7}},     {"5", {0, 7}},
      {"dim", {0, 3, 6}},       {"aug", {0, 4, 8}},     {"add9", {0, 4, 7, 14}}, {"m9", {0, 3, 7, 10, 14}},
      {"6", {0, 4, 7, 9}},      {"m6", {0, 3, 7, 9}},   {"oct", {0, 12}},        {"madd9", {0, 3, 7, 14}},
      {"7sus4", {0, 5, 7, 10}}, {"mM7", {0, 3, 7, 11}}, {"dim7", {0, 3, 6, 9}},  {"m7b5", {0, 3, 6, 10}},
  };
  std::vector<double> notes;
  // Tested before ':', so a quality can't be used inside a '+' list: parsePitch refuses "A3:m". An
  // empty part, as in "C4++E4", throws too.
  if (s.find('+') != std::string::npos) {
    for (const auto& part : splitOn(s, '+')) notes.push_back(parsePitch(part));
    return notes;
  }
  const auto colon = s.find(':');
  if (colon == std::string::npos) return {parsePitch(s)};
  const double root = parsePitch(s.substr(0, colon));
  const auto q = kQualities.find(s.substr(colon + 1));
  if (q == kQualities.end()) throw std::runtime_error("unknown chord quality: '" + s + "'");
  // "A3:m" has root 12 * 4 + 9 = 57 and gives 57, 60, 64.
  for (int iv : q->second) notes.push_back(root + iv);
  return notes;
}

}  // namespace hs::synth
