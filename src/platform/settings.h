#pragma once
// Settings shipped with the assets ("settings.json") and overridable by the user
// (the same file name in the save folder). Bad values are reported and ignored.

#include <string>

#include "platform/console.h"

namespace hs {

struct Settings {
  std::string advertAppId;        // 24 hex digits, or empty
  std::string advertPlacementId;  // 24 hex digits, or empty
  std::string moreGamesUrl;       // http or https, or empty
};

/// A settings file larger than this is not one of ours; it is ignored.
constexpr std::size_t kMaxSettingsBytes = 1 << 20;

/// Applies the settings file at `path` over `into`. A missing file is not a fault
/// when `optional`; every other fault is printed with the file's name (at most
/// kFaultsShown of them, the rest counted).
void loadSettings(const std::string& path, bool optional, Settings& into, Console& console);
/// As loadSettings, from the text of a file called `name`.
void parseSettings(const std::string& text, const std::string& name, Settings& into, Console& console);

bool isAdvertId(const std::string& s);
/// http:// or https:// with a host, and no spaces or control characters.
bool isWebAddress(const std::string& s);

}  // namespace hs
