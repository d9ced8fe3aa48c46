/*
 * Checks which web addresses are accepted, and loads settings files that are good in part, broken,
 * missing, too large, too deep or full of unknown keys. Each load fills a Settings that may
 * already hold values and reports to a CapturingConsole, so a test compares both what changed and
 * what was said. Lines gather in the console from load to load, so they are cleared before the
 * next load is judged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/settings.h"

namespace hs {
namespace {

// The scheme must be http or https with a host after it, and a space in the address refuses it.
TEST(Settings, WebAddresses) {
  struct Case {
    const char* url;
    bool ok;
  };
  for (const Case& c :
       {Case{"https://example.org/games", true}, Case{"http://example.org", true}, Case{"file:///etc/passwd", false},
        Case{"javascript:alert(1)", false}, Case{"https://", false}, Case{"https://a b", false},
        Case{"ftp://example.org", false}, Case{"https://example.org/\"; rm -rf /", false}, Case{"", false}})
    EXPECT_EQ(isWebAddress(c.url), c.ok) << c.url;
}

TEST(Settings, BadValuesAreReportedAndIgnored) {
  const auto path = std::filesystem::temp_directory_path() / "hs-settings-test.json";
  std::ofstream(path) << R"({"advertAppId": "0123456789abcdef01234567", "advertPlacementId": "xyz",
                             "moreGamesUrl": "file:///etc/passwd", "colour": "red"})";
  Settings s;
  s.moreGamesUrl = "https://shipped.example/";
  CapturingConsole console;
  loadSettings(path.string(), false, s, console);
  EXPECT_EQ(s.advertAppId, "0123456789abcdef01234567");
  EXPECT_EQ(s.advertPlacementId, "");
  EXPECT_EQ(s.moreGamesUrl, "https://shipped.example/");
  // One line each for the placement id, the address and the unknown key colour; the good app id is
  // taken all the same.
  EXPECT_EQ(console.lines.size(), 3u);
  for (const std::string& l : console.lines) EXPECT_NE(l.find(path.string()), std::string::npos) << l;
  std::filesystem::remove(path);
}

TEST(Settings, ABrokenOrMissingFile) {
  const auto path = std::filesystem::temp_directory_path() / "hs-settings-broken.json";
  std::ofstream(path) << "{ not json";
  Settings s;
  CapturingConsole console;
  loadSettings(path.string(), false, s, console);
  EXPECT_TRUE(console.contains("not a JSON object"));
  console.lines.clear();
  loadSettings("/nonexistent/settings.json", true, s, console);
  EXPECT_TRUE(console.lines.empty());  // an optional override may be absent
  std::filesystem::remove(path);
}

TEST(Settings, LimitsOnWhatIsRead) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("hs-settings-limits-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    // The inner block closes both files before they are loaded. Padding of kMaxSettingsBytes plus
    // the JSON around it takes big.json over the cap.
    std::ofstream big(dir / "big.json");
    big << "{\"moreGamesUrl\": \"https://example.org/" << std::string(kMaxSettingsBytes, 'x') << "\"}";
    std::ofstream many(dir / "many.json");
    many << "{";
    for (int k = 0; k < 1000; ++k) many << (k ? "," : "") << "\"key" << k << "\": 1";
    many << "}";
  }
  Settings s;
  CapturingConsole console;
  loadSettings((dir / "big.json").string(), true, s, console);
  EXPECT_EQ(s.moreGamesUrl, "");
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_NE(console.lines[0].find("big.json: cannot be read (" + std::to_string(fs::file_size(dir / "big.json")) +
                                  " bytes, more than the 1048576 it may hold)"),
            std::string::npos)
      << console.lines[0];
  console.lines.clear();
  {
    std::ofstream deep(dir / "deep.json");
    deep << "{\"moreGamesUrl\": \"https://example.org/\", \"x\": " << std::string(70000, '[') << std::string(70000, ']')
         << "}";
  }
  loadSettings((dir / "deep.json").string(), true, s, console);
  // The address in this file is a good one, yet it is not taken: the file is refused as a whole.
  EXPECT_EQ(s.moreGamesUrl, "");
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_NE(console.lines[0].find("deep.json: nested more than 64 arrays or objects deep; ignored"), std::string::npos)
      << console.lines[0];
  console.lines.clear();
  loadSettings((dir / "many.json").string(), true, s, console);
  // Of the 1000 faults 20 get a line of their own, and one last line counts the other 980.
  ASSERT_EQ(console.lines.size(), kFaultsShown + 1);
  EXPECT_NE(console.lines.back().find("many.json: 980 more faults"), std::string::npos) << console.lines.back();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace hs
