/*
 * Prints console lines to stderr with control characters turned into visible \x escapes, so that
 * text from outside cannot move the cursor or break a line in two. A second console is searched
 * for text instead.
 */
#include "platform/console.h"

#include <cstdio>

namespace hs {

std::string escapeControls(const std::string& line) {
  std::string out;
  out.reserve(line.size());
  auto escape = [&](unsigned char c) {
    static const char* hex = "0123456789abcdef";
    out += "\\x";
    out += hex[c >> 4];
    out += hex[c & 15];
  };
  const auto* s = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t n = line.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    if (c < 0x20 || c == 0x7f) {
      // A line feed comes out as \x0a.
      escape(c);
      ++i;
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // A whole, shortest UTF-8 sequence passes, but not the C1 controls (U+0080..U+009F).
    std::size_t len = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
    bool whole = len > 0 && i + len <= n;
    for (std::size_t k = 1; whole && k < len; ++k) whole = (s[i + k] & 0xc0) == 0x80;
    // E0 80 80 is longer than its character needs, and ED A0 80 is half of a surrogate pair;
    // neither is valid UTF-8.
    if (whole && len == 3 && ((c == 0xe0 && s[i + 1] < 0xa0) || (c == 0xed && s[i + 1] >= 0xa0))) whole = false;
    if (whole && len == 4 && ((c == 0xf0 && s[i + 1] < 0x90) || (c == 0xf4 && s[i + 1] >= 0x90))) whole = false;
    if (whole && len == 2 && c == 0xc2 && s[i + 1] < 0xa0) whole = false;
    if (!whole) {
      // Only one byte is consumed and the next is judged afresh: C2 85 becomes \xc2\x85.
      escape(c);
      ++i;
      continue;
    }
    out.append(line, i, len);
    i += len;
  }
  return out;
}

void StderrConsole::print(const std::string& line) {
  std::fprintf(stderr, "hammerstone: %s\n", escapeControls(line).c_str());
  std::fflush(stderr);
}

bool CapturingConsole::contains(const std::string& part) const {
  for (const auto& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace hs
