#pragma once
// Every JSON file the game and its tools read goes through here: nesting is
// bounded before the parse, because nlohmann's writer, comparison and copy
// recurse once per level, and a 130 KB file of brackets is enough to overflow
// the stack when it is saved back.

#include <nlohmann/json.hpp>
#include <string>

namespace hs {

/// Deeper than any file the game writes or ships (a Tiled map nests about 8).
constexpr int kMaxJsonDepth = 64;

struct JsonRead {
  enum class Status { Parsed, NotJson, TooDeep };
  Status status = Status::NotJson;
  nlohmann::json value = nlohmann::json(nlohmann::json::value_t::discarded);  // unless Parsed
  std::string error;  // why not, without the file's name: "nested 70001 deep, more than ..."
  bool ok() const { return status == Status::Parsed; }
};

/// Parses `text` as one JSON value nested at most `maxDepth` arrays and objects deep.
JsonRead parseJson(const std::string& text, int maxDepth = kMaxJsonDepth);

/// How deep `text` nests arrays and objects outside strings; it stops counting
/// once past `limit`. Exact for valid JSON, and harmless for the rest, which the
/// parse refuses anyway.
int jsonDepth(const std::string& text, int limit);

}  // namespace hs
