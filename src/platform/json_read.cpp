/*
 * Measures nesting with a scan that does not recurse, and only then lets nlohmann parse, turning
 * its exceptions into a status and a message.
 */
#include "platform/json_read.h"

namespace hs {

int jsonDepth(const std::string& text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character, so that \" does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With a limit of 2, "[[[" returns 3 at its third bracket.
      if (++depth > deepest && (deepest = depth) > limit) return deepest;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

JsonRead parseJson(const std::string& text, int maxDepth) {
  JsonRead r;
  if (const int depth = jsonDepth(text, maxDepth); depth > maxDepth) {
    r.status = JsonRead::Status::TooDeep;
    r.error = "nested more than " + std::to_string(maxDepth) + " arrays or objects deep";
    return r;
  }
  try {
    r.value = nlohmann::json::parse(text);
    r.status = JsonRead::Status::Parsed;
  } catch (const nlohmann::json::exception& e) {  // a syntax fault, or a number beyond any double
    r.error = e.what();
    // Drops nlohmann's bracketed prefix, as in "[json.exception.parse_error.101] ", and keeps what
    // follows.
    if (auto cut = r.error.find("] "); cut != std::string::npos) r.error = r.error.substr(cut + 2);
  }
  return r;
}

}  // namespace hs
