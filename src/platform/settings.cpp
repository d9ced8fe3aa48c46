#include "platform/settings.h"

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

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
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f || c == '"' || c == '\\') return false;
  }
  return true;
}

void loadSettings(const std::string& path, bool optional, Settings& into, Console& console) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (!optional) console.print("settings " + path + ": cannot be read; using defaults");
    return;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  nlohmann::json doc = nlohmann::json::parse(buf.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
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
  for (const auto& [key, value] : doc.items()) {
    const Field* f = nullptr;
    for (const Field& c : fields)
      if (key == c.key) f = &c;
    if (!f) {
      console.print("settings " + path + ": unknown key \"" + key + "\"; ignored");
      continue;
    }
    if (!value.is_string()) {
      console.print("settings " + path + ": \"" + key + "\" must be a string; ignored");
      continue;
    }
    std::string v = value.get<std::string>();
    if (!v.empty() && !f->valid(v)) {
      console.print("settings " + path + ": \"" + key + "\" is not " + f->want + "; ignored");
      continue;
    }
    *f->target = v;
  }
}

}  // namespace hs
