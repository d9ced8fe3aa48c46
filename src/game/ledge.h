#pragma once
// A one-way platform's record; when it is solid is decided in world/.

#include "game/fields.h"
#include "platform/scene.h"

namespace hs {

// physon: 1 while it has its body.
#define HS_LEDGE_FIELDS(X) X(int, physon, 0)

struct Ledge {  // a one-way platform
  NodeId obj;
  HS_RECORD_FIELDS(HS_LEDGE_FIELDS)
};

}  // namespace hs
