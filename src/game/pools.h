#pragma once
// The sizes of the fixed pools and the number of levels: the context's arrays,
// the level reader's limits and the loader's loops all count from here.

namespace hs {

constexpr int kLevelCount = 30;

constexpr int kEnemySlots = 20;     // a level fills the first n, the rest park
constexpr int kEnemyShotSlots = 5;  // a fireball with no free slot is not fired
constexpr int kHammerSlots = 5;     // a throw with no free hammer does nothing
constexpr int kBloodSlots = 5;      // one splash per hammer
constexpr int kItemSlots = 20;      // pieces of meat
constexpr int kPlatformSlots = 20;  // one-way platforms
constexpr int kGroundSlots = 20;    // ground blocks (and their grass tops)
constexpr int kWaterSlots = 5;      // pools

}  // namespace hs
