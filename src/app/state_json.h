#pragma once
// The game seen from outside: one line of state, or the whole context.

#include <string>

namespace hs {

struct Game;

/// {"tick":..,"gameState":..,...}: numbers in their shortest exact form, whole
/// numbers without a decimal point.
std::string stateLine(const Game& g);
/// Every module value, every record with its object's display properties, and
/// every live display object in draw order.
std::string dumpGame(const Game& g);

}  // namespace hs
