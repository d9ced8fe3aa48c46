#pragma once
// The context reaching up into a rule folder for a record: the layering check must refuse it.
#include "player/player.h"
