#pragma once
// What a Windows program must do before the game reads its command line.

#include <string>
#include <vector>

namespace hs {

/// A window program has no console of its own: one started from a console
/// prints there. Output goes out as the bytes the game wrote ("\n", no "\r"),
/// so it reads the same as on every other target.
void useParentConsole();

/// The arguments in UTF-8, taken from the wide command line: main's argv is in
/// the ANSI code page, which cannot hold every name (a folder "Jürgen" in Greek
/// Windows, any name in Chinese).
class Utf8Arguments {
 public:
  Utf8Arguments();
  int argc() const { return static_cast<int>(args_.size()); }
  const char* const* argv() const { return pointers_.data(); }

 private:
  std::vector<std::string> args_;
  std::vector<const char*> pointers_;
};

}  // namespace hs
