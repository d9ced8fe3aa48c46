// The remembered window (window.json) through the real game in a dummy-driver
// window: what a run may change in it, and what it must leave as it is.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/command.h"

namespace {

namespace fs = std::filesystem;

// A scratch config folder for one test, and the game run against it. The constructor leaves `file`
// absent, so each test decides what the game finds there.
struct Home {
  // Members initialise in declaration order and each path builds on the one before, so these three
  // must stay in this order.
  fs::path path = fs::temp_directory_path() / ("hs-window-file-" + std::to_string(::getpid()));
  fs::path folder = path / "config" / "hammerstone";
  fs::path file = folder / "window.json";
  Home() {
    fs::remove_all(path);
    fs::create_directories(folder);
  }
  ~Home() {
    // With `ec` a missing file is reported, not thrown; an exception leaving a destructor would
    // end the whole test program.
    std::error_code ec;
    fs::permissions(file, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path);
  }
  hs::CommandResult play(const std::string& options = "") const {
    // XDG_CONFIG_HOME leads the game to `file`, and the saves stay under `path` too, so the
    // destructor removes both. Stderr is merged into `out`, where the tests look for messages.
    return hs::runCommand(
        "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=" + (path / "config").string() + " " +
        HS_BINARY + " --frames 30 --assets " + HS_ASSET_DIR + " --save-dir " + (path / "saves").string() + " " +
        options + " 2>&1");
  }
};

// A file that cannot be opened gives an empty string, so a comparison fails instead of throwing.
std::string text(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(WindowFile, WindowScaleIsForOneRunAndNeverRemembered) {
  Home home;
  const std::string kept = R"({"width": 1000, "height": 700, "fullscreen": true})";
  std::ofstream(home.file) << kept;
  hs::CommandResult r = home.play("--window-scale 2");
  ASSERT_EQ(r.status, 0) << r.out;
  // Compared byte for byte: the same values written back with other spacing would fail too.
  EXPECT_EQ(text(home.file), kept);
}

// The file is there but the game cannot read it: it says so, plays on, and the
// file is as it was when the game ends, as progress.json would be.
TEST(WindowFile, AFileThatCannotBeReadIsLeftAsItIs) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::function<bool(const fs::path&)> unchanged;
  };
  // Leading spaces are legal JSON, so only the size of this file is at fault, not its content.
  const std::string big = std::string(70000, ' ') + R"({"width": 960, "height": 640})";
  const std::vector<Case> cases = {
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       [](const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); },
       [](const fs::path& p) { return fs::is_directory(fs::symlink_status(p)); }},
      {"over the cap", [&](const fs::path& p) { std::ofstream(p) << big; },
       [&](const fs::path& p) { return text(p) == big; }},
      {"mode 000",
       [](const fs::path& p) {
         std::ofstream(p) << R"({"width": 960, "height": 640})";
         fs::permissions(p, fs::perms::none);
       },
       [](const fs::path& p) { return fs::status(p).permissions() == fs::perms::none; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) == "mode 000" && ::geteuid() == 0) continue;  // root reads it anyway
    // Every case uses the same path, as the process id does not change; the loop scope destroys
    // one Home before the next is built.
    Home home;
    fs::remove(home.file);
    c.make(home.file);
    hs::CommandResult r = home.play();
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(home.file.string() + ": cannot be read"), std::string::npos) << r.out;
    // Checked while `home` still lives, because its destructor adds owner permissions and would
    // undo mode 000.
    EXPECT_TRUE(c.unchanged(home.file));
  }
}

TEST(WindowFile, ALinkedFileIsWrittenThroughTheLink) {
  Home home;
  fs::create_directories(home.path / "dotfiles");
  const fs::path target = home.path / "dotfiles" / "window.json";
  std::ofstream(target) << R"({"width": 1000, "height": 700, "fullscreen": false})";
  fs::create_symlink(target, home.file);
  hs::CommandResult r = home.play();
  ASSERT_EQ(r.status, 0) << r.out;
  // symlink_status looks at the link itself; status would follow it and report the target's type.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(home.file))) << "the link became a plain file";
  EXPECT_NE(text(target).find("\"width\": 1000"), std::string::npos) << text(target);
}

}  // namespace
