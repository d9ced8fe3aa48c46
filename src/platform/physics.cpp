/*
 * Keeps a Box2D body for each scene object given one, and copies poses both ways around a step.
 * Objects use screen units and degrees, bodies metres and radians, so kM and kDegPerRad convert at
 * the border. A record per body remembers the object's pose after the last sync; step compares it
 * with the object to find moves made by the game, pushes those into Box2D, advances the world and
 * writes dynamic bodies back. The scene's destroy listener drops a body with its node, so the
 * scene must outlive the world.
 */
#include "platform/physics.h"

#include <box2d/box2d.h>
#include <hs_libm.h>

#include <cmath>
#include <map>
#include <numbers>

namespace hs {
namespace {

constexpr double kM = PhysicsWorld::kUnitsPerMetre;
constexpr double kDegPerRad = 180.0 / std::numbers::pi;

// Shoelace sum over the edges, the modulo closing the outline. A 2 by 2 box around the origin
// gives 2 per edge, 8 in all, so area 4; abs makes either winding count the same.
double polygonArea(const std::vector<Vec2>& pts) {
  double a = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const Vec2& p = pts[i];
    const Vec2& q = pts[(i + 1) % pts.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return std::abs(a) / 2;
}

// Box2D aborts on fixtures of (near) zero area and welds corners closer than a
// fraction of its slop, so anything this thin gets no fixture at all.
bool solidEnough(const std::vector<Vec2>& pts) {
  // The upper bound also keeps addBody's fixed-size point array from overflowing.
  if (pts.size() < 3 || pts.size() > static_cast<std::size_t>(b2_maxPolygonVertices)) return false;
  for (std::size_t i = 0; i < pts.size(); ++i)
    for (std::size_t j = i + 1; j < pts.size(); ++j)
      if (hs_hypot(pts[i].x - pts[j].x, pts[i].y - pts[j].y) < 0.5) return false;
  return polygonArea(pts) > 0.25;
}

// With y down, +hh is the bottom edge. The cut shrinks on small boxes: 40 by 4 gives min(1, 5,
// 0.5) = 0.5.
std::vector<Vec2> boxOutline(double w, double h, bool cut) {
  double hw = w / 2, hh = h / 2;
  if (!cut) return {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
  double c = std::min({1.0, hw / 4, hh / 4});
  return {{-hw, -hh}, {hw, -hh}, {hw, hh - c}, {hw - c, hh}, {-hw + c, hh}, {-hw, hh - c}};
}

// Box2D 2.4 leaves a dynamic body without density massless, and a massless body
// ignores gravity; the game's density-0 bodies fall like any other, with unit mass.
void keepMass(b2Body* body) {
  if (body->GetType() != b2_dynamicBody || body->GetMass() > 0) return;
  b2MassData md;
  // Only the mass changes. Inertia stays zero, so such a body falls but a torque does not turn it.
  body->GetMassData(&md);
  md.mass = 1;
  body->SetMassData(&md);
}

}  // namespace

// Is its own contact listener, registered with the world by address, so it must stay where it was
// allocated.
struct PhysicsWorld::Impl : b2ContactListener {
  struct Rec {
    b2Body* body = nullptr;
    NodeId node;
    // The object's pose at the last sync; a difference means the game moved it.
    double lastX = 0, lastY = 0, lastRot = 0;
    bool turns = false;  // dynamic and not fixed rotation: the object takes its angle
  };

  explicit Impl(Scene& s) : scene(s), world(b2Vec2(0, 0)) {
    // Setting gravity does not wake a sleeping body, so a resting one would ignore the change.
    world.SetAllowSleeping(false);
    world.SetContactListener(this);
  }

  void BeginContact(b2Contact* c) override {
    if (!pending) return;
    pending->push_back(Contact{nodeOf(c->GetFixtureA()->GetBody()), nodeOf(c->GetFixtureB()->GetBody())});
  }

  // A body holds only its node's index (user data is 32 bits on wasm32); the
  // record under that index has the whole id.
  NodeId nodeOf(b2Body* body) const {
    auto it = recs.find(static_cast<std::uint32_t>(body->GetUserData().pointer));
    return it != recs.end() ? it->second.node : NodeId{};
  }

  // Compares the whole id, so a stale handle cannot reach the body of a newer node that reuses its
  // index.
  Rec* find(NodeId id) {
    auto it = recs.find(id.index);
    return it != recs.end() && it->second.node == id ? &it->second : nullptr;
  }
  const Rec* find(NodeId id) const { return const_cast<Impl*>(this)->find(id); }

  void remove(NodeId id) {
    auto it = recs.find(id.index);
    if (it == recs.end() || !(it->second.node == id)) return;
    world.DestroyBody(it->second.body);
    recs.erase(it);
  }

  Scene& scene;
  b2World world;
  // Ordered by node index, so every run syncs bodies in the same sequence.
  std::map<std::uint32_t, Rec> recs;
  // The caller's list, set only while Step runs; otherwise contacts are dropped.
  std::vector<Contact>* pending = nullptr;
};

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {
  // The scene holds one listener, so it serves one world at a time. The lambda captures this,
  // hence the reset in the destructor.
  scene.setDestroyListener([this](NodeId id) { impl_->remove(id); });
}

PhysicsWorld::~PhysicsWorld() { impl_->scene.setDestroyListener(nullptr); }

void PhysicsWorld::setGravity(double gx, double gy) {
  impl_->world.SetGravity(b2Vec2(static_cast<float>(gx), static_cast<float>(gy)));
}

void PhysicsWorld::addBody(NodeId id, const BodyDef& def) {
  if (!impl_->scene.alive(id)) return;
  // Must come first: overwriting the record would leave the old body in the world with nothing
  // pointing to it.
  removeBody(id);
  const Node& n = impl_->scene[id];
  b2BodyDef bd;
  bd.type = def.type == BodyType::Dynamic ? b2_dynamicBody : b2_staticBody;
  bd.position.Set(static_cast<float>(n.x / kM), static_cast<float>(n.y / kM));
  // A static body keeps the angle it gets here; step later moves it but does not turn it.
  bd.angle = def.fixedRotation ? 0.0f : static_cast<float>(n.rotation / kDegPerRad);
  bd.fixedRotation = def.fixedRotation;
  bd.userData.pointer = id.index;
  b2Body* body = impl_->world.CreateBody(&bd);

  // The size is read once: resizing the object later needs another addBody to change the shape.
  std::vector<Vec2> outline = def.polygon.empty() ? boxOutline(n.width, n.height, def.cutCorners) : def.polygon;
  if (solidEnough(outline)) {
    b2Vec2 pts[b2_maxPolygonVertices];
    for (std::size_t i = 0; i < outline.size(); ++i)
      pts[i].Set(static_cast<float>(outline[i].x / kM), static_cast<float>(outline[i].y / kM));
    b2PolygonShape shape;
    // Set builds the convex hull, so the order of the corners does not matter and a dent would be
    // filled.
    shape.Set(pts, static_cast<int32>(outline.size()));
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = static_cast<float>(def.density);
    fd.friction = static_cast<float>(def.friction);
    fd.isSensor = def.sensor;
    body->CreateFixture(&fd);
  }
  // Comes after the fixture, whose density decides whether the body has mass.
  keepMass(body);

  Impl::Rec rec;
  rec.body = body;
  rec.node = id;
  rec.lastX = n.x;
  rec.lastY = n.y;
  rec.lastRot = n.rotation;
  rec.turns = def.type == BodyType::Dynamic && !def.fixedRotation;
  impl_->recs[id.index] = rec;
}

void PhysicsWorld::removeBody(NodeId id) { impl_->remove(id); }
bool PhysicsWorld::hasBody(NodeId id) const { return impl_->find(id) != nullptr; }
std::size_t PhysicsWorld::bodyCount() const { return impl_->recs.size(); }

Vec2 PhysicsWorld::velocity(NodeId id) const {
  const Impl::Rec* r = impl_->find(id);
  if (!r) return {};
  b2Vec2 v = r->body->GetLinearVelocity();
  return {v.x * kM, v.y * kM};
}

void PhysicsWorld::setVelocity(NodeId id, double vx, double vy) {
  if (Impl::Rec* r = impl_->find(id))
    r->body->SetLinearVelocity(b2Vec2(static_cast<float>(vx / kM), static_cast<float>(vy / kM)));
}

void PhysicsWorld::applyForce(NodeId id, double fx, double fy, double px, double py) {
  if (Impl::Rec* r = impl_->find(id)) {
    // The point is taken where the game sees the object: a body that has not yet
    // followed a move of its object would otherwise get a torque from the gap.
    const Node& n = impl_->scene[id];
    // For an object at x = 100, a force at px = 130 acts 1 m right of the body's position.
    b2Vec2 at =
        r->body->GetPosition() + b2Vec2(static_cast<float>((px - n.x) / kM), static_cast<float>((py - n.y) / kM));
    r->body->ApplyForce(b2Vec2(static_cast<float>(fx), static_cast<float>(fy)), at, true);
  }
}

void PhysicsWorld::applyTorque(NodeId id, double torque) {
  if (Impl::Rec* r = impl_->find(id)) r->body->ApplyTorque(static_cast<float>(torque), true);
}

void PhysicsWorld::setSensor(NodeId id, bool sensor) {
  if (Impl::Rec* r = impl_->find(id))
    for (b2Fixture* f = r->body->GetFixtureList(); f; f = f->GetNext()) f->SetSensor(sensor);
}

void PhysicsWorld::setFixedRotation(NodeId id, bool fixed) {
  if (Impl::Rec* r = impl_->find(id)) {
    r->body->SetFixedRotation(fixed);
    // Changing the flag makes Box2D recompute mass from the fixtures, which would drop the unit
    // mass given earlier.
    keepMass(r->body);
    r->turns = r->body->GetType() == b2_dynamicBody && !fixed;
  }
}

void PhysicsWorld::step(std::vector<Contact>& began) {
  Scene& scene = impl_->scene;
  for (auto& [index, rec] : impl_->recs) {
    Impl::Rec* r = &rec;
    const Node& n = scene[r->node];
    bool moved = n.x != r->lastX || n.y != r->lastY;
    bool turned = r->turns && n.rotation != r->lastRot;
    if (moved || turned) {
      // A body that does not turn keeps its own angle, whatever rotation the object is drawn with.
      float angle = r->turns ? static_cast<float>(n.rotation / kDegPerRad) : r->body->GetAngle();
      r->body->SetTransform(b2Vec2(static_cast<float>(n.x / kM), static_cast<float>(n.y / kM)), angle);
    }
  }

  impl_->pending = &began;
  // 8 velocity and 3 position iterations.
  impl_->world.Step(static_cast<float>(kStep), 8, 3);
  impl_->pending = nullptr;

  for (auto& [index, rec] : impl_->recs) {
    Impl::Rec* r = &rec;
    Node& n = scene[r->node];
    if (r->body->GetType() == b2_dynamicBody) {
      b2Vec2 p = r->body->GetPosition();
      n.x = p.x * kM;
      n.y = p.y * kM;
      if (r->turns) n.rotation = r->body->GetAngle() * kDegPerRad;
    }
    // Recorded after the write-back, so the step's own motion and float rounding do not look like
    // a game move next time.
    r->lastX = n.x;
    r->lastY = n.y;
    r->lastRot = n.rotation;
  }
}

}  // namespace hs
