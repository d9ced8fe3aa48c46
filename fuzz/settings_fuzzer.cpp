// The settings reader on any bytes: whatever it takes is a valid value.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/settings.h"

namespace {

class NullConsole : public hs::Console {
 public:
  // Nothing is printed, but the line still goes through escapeControls, so that function also
  // meets whatever fuzzed bytes a message carries.
  void print(const std::string& line) override { hs::escapeControls(line); }
};

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  hs::Settings s;
  NullConsole console;
  hs::parseSettings(text, "fuzz.json", s, console);
  // An empty field passes unasked. A filled one must satisfy the predicate for its kind, whether
  // it came from the input or was there by default.
  check(s.advertAppId.empty() || hs::isAdvertId(s.advertAppId));
  check(s.advertPlacementId.empty() || hs::isAdvertId(s.advertPlacementId));
  check(s.moreGamesUrl.empty() || hs::isWebAddress(s.moreGamesUrl));
  return 0;
}
