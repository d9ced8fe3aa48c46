/*
 * Hands runMain the command line, which on Windows comes from Utf8Arguments instead of main's
 * parameters.
 */
#include "host/host.h"

#ifdef _WIN32
#include "platform/win32/process.h"

int main() {
  hs::useParentConsole();
  const hs::Utf8Arguments args;
  return hs::runMain(args.argc(), args.argv());
}
#else
int main(int argc, char** argv) { return hs::runMain(argc, argv); }
#endif
