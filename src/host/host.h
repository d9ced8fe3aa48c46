#pragma once

namespace hs {

/// The whole program: reads the command line and runs the game in a window or
/// headless. Returns the exit status (2 for bad arguments or a fatal setup fault).
int runMain(int argc, const char* const* argv);

}  // namespace hs
