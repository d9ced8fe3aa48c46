// Where the user's files go, by the XDG base directories.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/sdl/sdl_app.h"

namespace hs {
namespace {

namespace fs = std::filesystem;

// Sets a variable for one scope and puts back what was there.
class Env {
 public:
  // The old value is copied before the change because the pointer from getenv may not survive
  // setenv. A null value removes the variable, while "" sets it to an empty string, so the two can
  // be tested apart.
  Env(const char* name, const char* value) : name_(name) {
    if (const char* was = std::getenv(name)) was_ = was;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~Env() { was_ ? ::setenv(name_, was_->c_str(), 1) : ::unsetenv(name_); }

 private:
  // Held as a pointer, not copied, so the name must outlive the object; the tests pass string
  // literals.
  const char* name_;
  // Has no value when the variable did not exist, so the destructor removes it again rather than
  // leaving it set to an empty string.
  std::optional<std::string> was_;
};

TEST(UserDirs, ConfigFollowsXdgConfigHomeAndFallsBackToHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* want;
  };
  const Case cases[] = {
      {"/cfg", "/home/p", "/cfg/hammerstone"},
      {nullptr, "/home/p", "/home/p/.config/hammerstone"},
      {"", "/home/p", "/home/p/.config/hammerstone"},              // empty: unset
      {"relative/cfg", "/home/p", "/home/p/.config/hammerstone"},  // relative: ignored
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    // A null pointer cannot be made into a std::string, so an unset variable is shown as (unset).
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    Env xdg("XDG_CONFIG_HOME", c.xdg);
    Env home("HOME", c.home);
    EXPECT_EQ(userConfigDir(), c.want);
  }
}

TEST(UserDirs, SavesGoToTheXdgDataFolderNeverToTheRoot) {
  // The process id keeps test processes running at the same time out of each other's folders;
  // remove_all clears what an earlier run with the same id may have left.
  const fs::path home = fs::temp_directory_path() / ("hs-home-" + std::to_string(::getpid()));
  fs::remove_all(home);
  fs::create_directories(home);
  Env h("HOME", home.c_str());
  const std::string fallback = (home / ".local/share/hammerstone/hammerstone").string();
  for (const char* xdg : {"", "relative/data"}) {
    Env x("XDG_DATA_HOME", xdg);
    EXPECT_EQ(userDataDir(), fallback) << "XDG_DATA_HOME '" << xdg << "'";
  }
  {
    Env x("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(userDataDir(), fallback);
  }
  {
    const fs::path data = home / "data";
    Env x("XDG_DATA_HOME", data.c_str());
    EXPECT_EQ(userDataDir(), (data / "hammerstone/hammerstone").string());
  }
  fs::remove_all(home);
}

// A relative HOME is ignored like a relative XDG folder, and when no folder can
// be had the reason is given: the caller prints it.
TEST(UserDirs, NoSaveFolderSaysWhy) {
  const fs::path tmp = fs::temp_directory_path() / ("hs-nohome-" + std::to_string(::getpid()));
  fs::remove_all(tmp);
  fs::create_directories(tmp);
  const fs::path file = tmp / "a-file";
  { std::ofstream(file) << "not a folder"; }
  struct Case {
    const char* xdg;
    const char* home;
    std::string why;
  };
  // Each `why` is a part of the expected message, found by substring. The last case points the
  // data folder at a regular file, and a full HOME does not rescue it: the result is an empty
  // path, not the fallback.
  const Case cases[] = {
      {nullptr, "relhome", "HOME is relhome, not a full path, and XDG_DATA_HOME is not one either"},
      {"rel/data", "relhome", "HOME is relhome, not a full path, and XDG_DATA_HOME is not one either"},
      {nullptr, nullptr, "HOME is not set, nor XDG_DATA_HOME to a full path"},
      {"", "", "HOME is not set, nor XDG_DATA_HOME to a full path"},
      {file.c_str(), "/home/p", "Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    Env xdg("XDG_DATA_HOME", c.xdg);
    Env home("HOME", c.home);
    std::string why;
    EXPECT_EQ(userDataDir(&why), "");
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
  fs::remove_all(tmp);
}

TEST(UserDirs, TheProgramFolderEndsInASlash) {
  const std::string dir = programDir();
  // Stops here on an empty path, since back() on an empty string is undefined.
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  EXPECT_TRUE(fs::is_directory(dir));
}

}  // namespace
}  // namespace hs
