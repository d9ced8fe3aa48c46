#include "world/loader.h"

#include "app/game.h"

namespace hs {

void levelLoad1function(Game&) {}
void loadLevel(Game&, int) {}

void loadLevel1(Game& g) { loadLevel(g, 1); }
void loadLevel2(Game& g) { loadLevel(g, 2); }
void loadLevel3(Game& g) { loadLevel(g, 3); }
void loadLevel4(Game& g) { loadLevel(g, 4); }
void loadLevel5(Game& g) { loadLevel(g, 5); }
void loadLevel6(Game& g) { loadLevel(g, 6); }
void loadLevel7(Game& g) { loadLevel(g, 7); }
void loadLevel8(Game& g) { loadLevel(g, 8); }
void loadLevel9(Game& g) { loadLevel(g, 9); }
void loadLevel10(Game& g) { loadLevel(g, 10); }
void loadLevel11(Game& g) { loadLevel(g, 11); }
void loadLevel12(Game& g) { loadLevel(g, 12); }
void loadLevel13(Game& g) { loadLevel(g, 13); }
void loadLevel14(Game& g) { loadLevel(g, 14); }
void loadLevel15(Game& g) { loadLevel(g, 15); }
void loadLevel16(Game& g) { loadLevel(g, 16); }
void loadLevel17(Game& g) { loadLevel(g, 17); }
void loadLevel18(Game& g) { loadLevel(g, 18); }
void loadLevel19(Game& g) { loadLevel(g, 19); }
void loadLevel20(Game& g) { loadLevel(g, 20); }
void loadLevel21(Game& g) { loadLevel(g, 21); }
void loadLevel22(Game& g) { loadLevel(g, 22); }
void loadLevel23(Game& g) { loadLevel(g, 23); }
void loadLevel24(Game& g) { loadLevel(g, 24); }
void loadLevel25(Game& g) { loadLevel(g, 25); }
void loadLevel26(Game& g) { loadLevel(g, 26); }
void loadLevel27(Game& g) { loadLevel(g, 27); }
void loadLevel28(Game& g) { loadLevel(g, 28); }
void loadLevel29(Game& g) { loadLevel(g, 29); }
void loadLevel30(Game& g) { loadLevel(g, 30); }

}  // namespace hs
