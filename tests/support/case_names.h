#pragma once
// Names for the cases of a parameterised test, so that ctest lists each under the
// same readable name on every run (never the bytes of its parameter).

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace hs {

/// A case named by what its parameter prints (its operator<<), folded to the
/// letters, digits and underscores a test name may hold: "way -2.5" is "way_minus2p5".
struct PrintedName {
  template <class P>
  std::string operator()(const ::testing::TestParamInfo<P>& info) const {
    std::string out;
    for (char c : ::testing::PrintToString(info.param)) {
      if (std::isalnum(static_cast<unsigned char>(c)))
        out += c;
      else if (c == '-')
        out += "minus";
      else if (c == '.')
        out += 'p';
      else if (!out.empty() && out.back() != '_')
        out += '_';
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out.empty() ? "case" + std::to_string(info.index) : out;
  }
};

}  // namespace hs
