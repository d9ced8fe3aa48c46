/*
 * Lets a windowed program print to the console that started it, and hands over the command line as
 * UTF-8.
 */
#include "platform/win32/process.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "platform/paths.h"

namespace hs {

void useParentConsole() {
  if (!GetStdHandle(STD_OUTPUT_HANDLE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
  }
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

Utf8Arguments::Utf8Arguments() {
  int n = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n);
  for (int i = 0; wide && i < n; ++i) args_.push_back(utf8Of(wide[i]));
  if (wide) LocalFree(wide);
  // Pointers are taken once args_ is full: a growing vector moves its strings and could leave them
  // dangling.
  for (const std::string& a : args_) pointers_.push_back(a.c_str());
  pointers_.push_back(nullptr);
}

}  // namespace hs
