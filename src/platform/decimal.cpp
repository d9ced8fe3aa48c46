#include "platform/decimal.h"

#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace hs {
namespace {

// strtod and printf follow the program's locale; these run in the "C" one.
#ifdef _WIN32
// Windows has no uselocale: this thread's own locale, set to "C" for the call.
class CLocale {
 public:
  CLocale() : perThread_(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE)) {
    const char* now = std::setlocale(LC_ALL, nullptr);
    old_ = now ? now : "C";
    std::setlocale(LC_ALL, "C");
  }
  ~CLocale() {
    std::setlocale(LC_ALL, old_.c_str());
    _configthreadlocale(perThread_);
  }
  CLocale(const CLocale&) = delete;
  CLocale& operator=(const CLocale&) = delete;

 private:
  int perThread_;
  std::string old_;
};
#else
class CLocale {
 public:
  CLocale() : c_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0))), old_(c_ ? uselocale(c_) : nullptr) {}
  ~CLocale() {
    if (!c_) return;
    uselocale(old_);
    freelocale(c_);
  }
  CLocale(const CLocale&) = delete;
  CLocale& operator=(const CLocale&) = delete;

 private:
  locale_t c_;
  locale_t old_;
};
#endif

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool wellFormed(std::string_view s) {
  std::size_t i = 0, n = s.size();
  if (i < n && s[i] == '-') ++i;
  std::size_t digits = 0;
  while (i < n && isDigit(s[i])) ++i, ++digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && isDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exp = 0;
    while (i < n && isDigit(s[i])) ++i, ++exp;
    if (exp == 0) return false;
  }
  return i == n;
}

double readBack(const char* text) { return std::strtod(text, nullptr); }

// "d.ddde±XX" split into its digits and its power of ten.
void splitScientific(const char* text, std::string& digits, int& exponent) {
  digits.clear();
  const char* p = text;
  for (; *p && *p != 'e'; ++p)
    if (isDigit(*p)) digits += *p;
  exponent = *p ? std::atoi(p + 1) : 0;
}

// The next or previous digit string of the same length, or empty at the ends.
std::string step(std::string digits, int by) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    int d = digits[i] - '0' + by;
    if (d >= 0 && d <= 9) {
      digits[i] = static_cast<char>('0' + d);
      return digits[0] == '0' ? std::string() : digits;
    }
    digits[i] = by > 0 ? '0' : '9';
  }
  return {};
}

double valueOf(const std::string& digits, int exponent, bool negative) {
  std::string t;
  if (negative) t += '-';
  t.append(digits, 0, 1);
  if (digits.size() > 1) t.append(1, '.').append(digits, 1);
  t.append(1, 'e').append(std::to_string(exponent));
  return readBack(t.c_str());
}

std::string layOut(const std::string& digits, int exponent, bool negative, double v) {
  const std::size_t n = digits.size();
  std::string sci(digits, 0, 1);
  if (n > 1) sci.append(1, '.').append(digits, 1);
  char e[16];
  std::snprintf(e, sizeof e, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  sci += e;
  std::string fixed;
  const bool whole = exponent >= 0 && n <= static_cast<std::size_t>(exponent) + 1;
  if (whole) {
    // A whole number in fixed notation is written out exactly, not padded with zeros.
    char buf[330];
    std::snprintf(buf, sizeof buf, "%.0f", std::abs(v));
    fixed = buf;
  } else if (exponent >= 0) {
    const auto point = static_cast<std::size_t>(exponent) + 1;
    fixed.append(digits, 0, point).append(1, '.').append(digits, point);
  } else {
    fixed.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
  }
  std::string out = negative ? "-" : "";
  return out.append(fixed.size() <= sci.size() ? fixed : sci);
}

}  // namespace

std::optional<double> parseDecimal(std::string_view text) {
  if (!wellFormed(text)) return std::nullopt;
  std::string copy(text);
  CLocale c;
  errno = 0;
  double v = std::strtod(copy.c_str(), nullptr);
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::string formatShortest(double v) {
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  const bool negative = std::signbit(v);
  if (v == 0) return negative ? "-0" : "0";
  CLocale c;
  char buf[40];
  std::string digits;
  int exponent = 0;
  for (int precision = 0; precision <= 16; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision, v);
    splitScientific(buf, digits, exponent);
    if (readBack(buf) == v) return layOut(digits, exponent, negative, v);
    // Next to a power of two the doubles below are twice as close as those above,
    // so a neighbour of the nearest digits can read back when they do not.
    for (int by : {-1, 1}) {
      std::string other = step(digits, by);
      if (!other.empty() && valueOf(other, exponent, negative) == v) return layOut(other, exponent, negative, v);
    }
  }
  std::snprintf(buf, sizeof buf, "%.16e", v);
  splitScientific(buf, digits, exponent);
  return layOut(digits, exponent, negative, v);
}

}  // namespace hs
