#include "host/host.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/paths.h"

// A window program has no console of its own: one started from a console
// prints there. Output goes out as the bytes the game wrote, "\n" and all, so
// it reads the same as on every other target.
static void useParentConsole() {
  if (!GetStdHandle(STD_OUTPUT_HANDLE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
  }
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

// argv is in the ANSI code page; the game reads UTF-8 everywhere, so the
// arguments are taken from the wide command line instead.
int main(int, char**) {
  useParentConsole();
  int argc = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  for (int i = 0; wide && i < argc; ++i) args.push_back(hs::utf8Of(wide[i]));
  if (wide) LocalFree(wide);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  return hs::runMain(static_cast<int>(args.size()), argv.data());
}
#else
int main(int argc, char** argv) { return hs::runMain(argc, argv); }
#endif
