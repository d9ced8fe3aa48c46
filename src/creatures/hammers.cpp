#include "creatures/hammers.h"

#include "game/game.h"

namespace hs {

namespace {

// The throw is one step of force. Its base push of 50 is taken as 50 x 4.8 N,
// about 14 m/s on a 16 x 16 hammer of density 2, so a throw from a standing
// caveman lands about a third of a screen ahead. The 0.99 x velocity term is
// taken as handing the hammer 0.99 of his speed, as a thrown stone keeps its
// thrower's: force = mass x speed change / step, and the 30s of the units and the
// step cancel. Taking that term in newtons too would make a running throw cross
// the screen in three frames, past Box2D's speed limit. The torque of 25 is in
// newton-metres: about 60 degrees of tumble a frame.
constexpr double kPushNewtons = 4.8;
constexpr double kHammerMass = 2 * (16 / PhysicsWorld::kUnitsPerMetre) * (16 / PhysicsWorld::kUnitsPerMetre);

bool within(Vec2 v, double limit) { return v.x > -limit && v.x < limit && v.y > -limit && v.y < limit; }

void park(Game& g, Hammer& h) {
  g.physics.removeBody(h.obj);
  h.onoff = 0;
  g.obj(h.obj).y = 2000;
}

void throwHammer(Game& g, Hammer& h) {
  Player& p = g.player;
  Node& man = g.obj(p.obj);
  Node& n = g.obj(h.obj);
  if (!g.physics.hasBody(h.obj)) g.physics.addBody(h.obj, BodyDef::dynamicBody(2, 5));
  h.onoff = 1;
  h.health = 1;
  n.y = man.y - 20;
  Vec2 v = g.physics.velocity(p.obj);
  g.velX = v.x;
  g.velY = v.y;
  const double dir = p.wasrun < 0 ? -1 : 1;
  n.x = man.x + dir * 15;
  g.physics.applyForce(h.obj, kPushNewtons * dir * 50 + kHammerMass * 0.99 * v.x, 0, n.x, n.y);
  g.physics.applyTorque(h.obj, dir * 25);
  g.scene.setImage(h.obj, p.wasrun < 0 ? "images/hammer2.png" : "images/hammer1.png");
  --p.attackon;
  g.audio.play(g.sounds.throwSound);
}

}  // namespace

void checkWeapons(Game& g) {
  Player& p = g.player;
  for (Hammer& h : g.hammers) {
    Node& n = g.obj(h.obj);

    Vec2 v{};
    if (g.physics.hasBody(h.obj)) {
      v = g.physics.velocity(h.obj);
      g.velX = v.x;
      g.velY = v.y;
      if (within(v, 0.3)) park(g, h);
    }
    if (n.y > 400 || h.health < 1 || n.x > 524 || n.x < -44) park(g, h);

    if (p.attackon == 2 && p.powerup == 1) {
      bool free = h.onoff == 0 || n.y > 400 || (g.physics.hasBody(h.obj) && within(v, 2));
      if (free) throwHammer(g, h);
    }

    const Node& man = g.obj(p.obj);
    if (man.x + 10 > n.x - 16 && man.x - 10 < n.x + 16 && n.y > man.y) park(g, h);
  }
}

void updateExplode1s(Game& g) {
  static constexpr const char* kFrames[] = {
      nullptr, "images/blood1.png", "images/blood2.png", "images/blood3.png", "images/blood4.png", "images/blood5.png"};
  for (BloodSplat& b : g.bloodSplats) {
    Node& n = g.obj(b.obj);
    if (b.count > 5) n.visible = false;
    if (b.count < 6) {
      n.visible = true;
      if (b.count >= 1) g.scene.setImage(b.obj, kFrames[b.count]);
      ++b.count;
    }
  }
}

}  // namespace hs
