// mingw-w64's strtod is not correctly rounded: "3.839223843572815e-239" comes
// back one bit above the nearest double. JSON (nlohmann's parser), the level
// files and the decimal reader all go through it, and a level must read the same
// numbers on every target, so the program is linked with --wrap=__mingw_strtod
// (tools/windows/targets.cmake) and reads through libstdc++'s from_chars, which
// is exact and knows no locale.
#include <cctype>
#include <charconv>
#include <cstring>

extern "C" double __real___mingw_strtod(const char* text, char** end);

extern "C" double __wrap___mingw_strtod(const char* text, char** end) {
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  // Hexadecimal, and whatever lies out of range (inf or 0 with ERANGE), as the C
  // library reads them.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return __real___mingw_strtod(text, end);
  double v = 0;
  const auto r = std::from_chars(p, p + std::strlen(p), v);
  if (*p == '-' || *p == '+' || r.ec == std::errc::invalid_argument) {
    if (end) *end = const_cast<char*>(text);
    return 0;
  }
  if (r.ec != std::errc()) return __real___mingw_strtod(text, end);
  if (end) *end = const_cast<char*>(r.ptr);
  return negative ? -v : v;
}
