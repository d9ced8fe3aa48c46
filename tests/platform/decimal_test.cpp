/*
 * Checks the conversions between doubles and decimal text, which must give the same result
 * whatever the process locale. Tables fix which texts are accepted and how numbers are written; a
 * comma locale is then switched on to see that the point stays a point. Where the C++ library has
 * its own conversions, a large set of values is compared with them in both directions.
 */
#include "platform/decimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace hs {
namespace {

// The whole text has to be a number. Digits on one side of the point are enough, and an exponent
// needs at least one digit. A leading plus, spaces, hex, a comma, inf and nan are refused, and so
// is 1e400, which is too large for a double.
TEST(Decimal, Parses) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  for (const Case& c : {Case{"0", 0.0},
                        Case{"-0", -0.0},
                        Case{"12", 12.0},
                        Case{"-3.25", -3.25},
                        Case{".5", 0.5},
                        Case{"5.", 5.0},
                        Case{"1e3", 1000.0},
                        Case{"2.5E-2", 0.025},
                        Case{"1e+2", 100.0},
                        Case{"0.1", 0.1},
                        Case{"", std::nullopt},
                        Case{"-", std::nullopt},
                        Case{".", std::nullopt},
                        Case{"+1", std::nullopt},
                        Case{" 1", std::nullopt},
                        Case{"1 ", std::nullopt},
                        Case{"1e", std::nullopt},
                        Case{"1e+", std::nullopt},
                        Case{"0x10", std::nullopt},
                        Case{"inf", std::nullopt},
                        Case{"nan", std::nullopt},
                        Case{"1e400", std::nullopt},
                        Case{"1,5", std::nullopt},
                        Case{"--1", std::nullopt}})
    EXPECT_EQ(parseDecimal(c.text), c.value) << c.text;
}

TEST(Decimal, Formats) {
  struct Case {
    double value;
    const char* text;
  };
  for (const Case& c : {Case{0.0, "0"}, Case{-0.0, "-0"}, Case{100, "100"}, Case{0.1, "0.1"}, Case{-2.5, "-2.5"},
                        Case{1e20, "1e+20"}, Case{1e-5, "1e-05"}, Case{0.0001, "1e-04"}, Case{0.001, "0.001"},
                        Case{123456.75, "123456.75"}, Case{0.1 + 0.2, "0.30000000000000004"}, Case{5e-324, "5e-324"},
                        Case{std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
                        Case{std::numeric_limits<double>::infinity(), "inf"}})
    EXPECT_EQ(formatShortest(c.value), c.text) << c.text;
}

// The numbers a comma locale would print or read differently.
TEST(Decimal, IgnoresTheLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied at once, because a later setlocale call may overwrite the string it returned.
  std::string saved = old ? old : "C";
  // A failed setlocale returns null and changes nothing, so the skip has no locale to put back.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no comma locale installed";
  EXPECT_EQ(formatShortest(2.5), "2.5");
  EXPECT_EQ(parseDecimal("2.5"), 2.5);
  // The locale belongs to the whole process, so later tests would inherit the comma. The checks
  // above are EXPECTs, which lets a failure still reach this line.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

#if defined(__cpp_lib_to_chars)
std::string stdText(double v) {
  char buf[64];
  // to_chars writes no terminating zero, so the string is cut at r.ptr. The longest shortest-form
  // double has 24 characters, well within the buffer.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The C++ library's own conversions, where it has them, are the reference: the
// same text for random bit patterns, every power of two (where the spacing of
// doubles changes) and the numbers just beside them, and the same values back.
TEST(Decimal, MatchesTheStandardLibrary) {
  // A fixed seed, so a failure comes back with the same values on the next run.
  std::mt19937_64 rng(12345);
  std::vector<double> values;
  for (int i = 0; i < 100000; ++i) {
    std::uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    // Random bits can also form infinities and NaN. parseDecimal refuses those texts, and a NaN
    // would not equal itself.
    if (std::isfinite(v)) values.push_back(v);
  }
  std::uniform_real_distribution<double> game(-20000, 20000);
  for (int i = 0; i < 50000; ++i) values.push_back(game(rng));
  // From the smallest subnormal, 2^-1074, to the largest power of two a double holds. The
  // neighbour below the smallest is 0.
  for (int e = -1074; e <= 1023; ++e) {
    double p = std::ldexp(1.0, e);
    values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 1e308)});
  }
  for (double v : values) {
    const std::string expected = stdText(v);
    ASSERT_EQ(formatShortest(v), expected);
    double back = 0;
    std::from_chars(expected.data(), expected.data() + expected.size(), back);
    ASSERT_EQ(parseDecimal(expected), back) << expected;
  }
}
#endif

}  // namespace
}  // namespace hs
