// The one JSON reader: nesting is counted outside strings, and a file one level
// past the cap is refused before nlohmann's recursive code ever sees it.
#include "platform/json_read.h"

#include <gtest/gtest.h>

namespace hs {
namespace {

// Arrays and objects alternate from an outer array inwards, and the closing loop runs backwards to
// match them: depth 3 gives [{"k":[1]}].
std::string nested(int depth, const std::string& inside = "1") {
  std::string s;
  for (int k = 0; k < depth; ++k) s += k % 2 ? "{\"k\":" : "[";
  s += inside;
  for (int k = depth - 1; k >= 0; --k) s += k % 2 ? "}" : "]";
  return s;
}

// Depth is judged before syntax, so a text that is both too deep and cut off is TooDeep, while a
// shallow one cut off is NotJson.
TEST(JsonRead, NestingIsBoundedOutsideStrings) {
  struct Case {
    const char* name;
    std::string text;
    JsonRead::Status status;
  };
  const Case cases[] = {
      {"at the cap", nested(kMaxJsonDepth), JsonRead::Status::Parsed},
      {"one past it", nested(kMaxJsonDepth + 1), JsonRead::Status::TooDeep},
      {"far past it", std::string(70000, '[') + std::string(70000, ']'), JsonRead::Status::TooDeep},
      {"brackets in a string", "{\"k\":\"" + std::string(500, '[') + "\"}", JsonRead::Status::Parsed},
      {"an escaped quote keeps the string open", "[\"\\\"" + std::string(500, '{') + "\"]", JsonRead::Status::Parsed},
      {"deep and broken", std::string(100, '[') + "1", JsonRead::Status::TooDeep},
      {"shallow and broken", "[[1", JsonRead::Status::NotJson},
      {"a number beyond any double", "[1e999]", JsonRead::Status::NotJson},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const JsonRead r = parseJson(c.text);
    EXPECT_EQ(r.status, c.status) << r.error;
    // A refused text must leave a discarded value, and ok() has to agree with it.
    EXPECT_EQ(r.ok(), !r.value.is_discarded());
    if (r.status == JsonRead::Status::TooDeep) {
      EXPECT_EQ(r.error, "nested more than 64 arrays or objects deep");
    }
  }
  EXPECT_EQ(parseJson("[1e999]").error, "number overflow parsing '1e999'");
  // nested writes no spaces, as dump does by default, so equal text shows that nothing was lost at
  // the full depth.
  EXPECT_EQ(parseJson(nested(kMaxJsonDepth)).value.dump(), nested(kMaxJsonDepth));
}

}  // namespace
}  // namespace hs
