/*
 * Reads a small JSON file into a Settings, key by key. loadSettings fetches the text and hands it
 * to parseSettings, which looks each key up in a table of targets and validators and writes only
 * values that pass. Nothing is reset first, so a second file applied to the same Settings
 * overrides just the keys it sets validly. Problems go to the console; the caller gets no result.
 */
#include "platform/settings.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/json_read.h"

namespace hs {

bool isAdvertId(const std::string& s) {
  if (s.size() != 24) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

bool isWebAddress(const std::string& s) {
  std::string rest;
  if (s.rfind("https://", 0) == 0)
    rest = s.substr(8);
  else if (s.rfind("http://", 0) == 0)
    rest = s.substr(7);
  else
    return false;
  if (rest.empty() || rest[0] == '/' || rest[0] == ':') return false;
  for (char c : s) {
    // Where char is signed, bytes from 0x80 up, as in UTF-8, would be negative and fail the test
    // against 0x20.
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f || c == '"' || c == '\\') return false;
  }
  return true;
}

void loadSettings(const std::string& path, bool optional, Settings& into, Console& console) {
  FileRead file = readSmallFile(path, kMaxSettingsBytes);
  if (file.status == FileRead::Status::Missing && optional) return;
  if (file.status != FileRead::Status::Read) {
    console.print("settings " + path + ": cannot be read (" + file.error + "); ignored");
    return;
  }
  parseSettings(file.text, path, into, console);
}

void parseSettings(const std::string& text, const std::string& path, Settings& into, Console& console) {
  JsonRead parsed = parseJson(text);
  if (parsed.status == JsonRead::Status::TooDeep) {
    console.print("settings " + path + ": " + parsed.error + "; ignored");
    return;
  }
  const nlohmann::json& doc = parsed.value;
  if (!parsed.ok() || !doc.is_object()) {
    console.print("settings " + path + ": not a JSON object; ignored");
    return;
  }
  struct Field {
    const char* key;
    std::string* target;
    bool (*valid)(const std::string&);
    const char* want;
  };
  const Field fields[] = {
      {"advertAppId", &into.advertAppId, isAdvertId, "24 hexadecimal digits"},
      {"advertPlacementId", &into.advertPlacementId, isAdvertId, "24 hexadecimal digits"},
      {"moreGamesUrl", &into.moreGamesUrl, isWebAddress, "an http or https address"},
  };
  std::size_t faults = 0;
  auto fault = [&](const std::string& what) {
    // Faults past the limit are still counted for the closing line: kFaultsShown + 3 of them end
    // in "3 more faults".
    if (++faults <= kFaultsShown) console.print("settings " + path + ": " + what);
  };
  for (const auto& [key, value] : doc.items()) {
    const Field* f = nullptr;
    for (const Field& c : fields)
      if (key == c.key) f = &c;
    if (!f) {
      fault("unknown key \"" + key + "\"; ignored");
      continue;
    }
    if (!value.is_string()) {
      fault("\"" + key + "\" must be a string; ignored");
      continue;
    }
    std::string v = value.get<std::string>();
    // An empty string skips the validator and is stored, so a later file can blank a value an
    // earlier one set.
    if (!v.empty() && !f->valid(v)) {
      fault("\"" + key + "\" is not " + f->want + "; ignored");
      continue;
    }
    *f->target = v;
  }
  if (faults > kFaultsShown)
    console.print("settings " + path + ": " + std::to_string(faults - kFaultsShown) + " more faults");
}

}  // namespace hs
