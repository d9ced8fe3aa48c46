#include <gtest/gtest.h>

#include "platform/console.h"

namespace hs {
namespace {

TEST(Console, ControlCharactersAreEscapedAndTextIsNot) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"level03.tmj: field 'fly' is 7", "level03.tmj: field 'fly' is 7"},
      {"\x1b]0;pwned\x07", "\\x1b]0;pwned\\x07"},           // retitles the terminal
      {"a\x1b[2Jb", "a\\x1b[2Jb"},                          // clears it
      {"one\ntwo\rthree\t", "one\\x0atwo\\x0dthree\\x09"},  // a message is one line
      {"\x7f", "\\x7f"},
      {"\xc2\x9b"
       "31m",
       "\\xc2\\x9b31m"},  // C1 CSI in UTF-8
      {"\x9b"
       "31m",
       "\\x9b31m"},                                                                                // and as a raw byte
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\xa6\x96", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\xa6\x96"},  // UTF-8 passes
      {"\xc3", "\\xc3"},                                                                           // cut short
      {"\xe0\x80\x80", "\\xe0\\x80\\x80"},                                                         // overlong
      {std::string("a\0b", 3), "a\\x00b"},
  };
  for (const Case& c : cases) EXPECT_EQ(escapeControls(c.in), c.out) << c.out;
}

}  // namespace
}  // namespace hs
