/*
 * Passes the command line to runMain and returns its status.
 */
#include "host/host.h"

int main(int argc, char** argv) { return hs::runMain(argc, argv); }
