#pragma once
// Rigid-body physics over Box2D, in the game's units. The game sees and sets object
// positions in screen units; bodies follow their objects.
//
// Units: 30 screen units per metre; one step of 1/30 s per tick; velocities in units
// per second; forces in newtons and torques in newton-metres, acting during the
// next step only; gravity in metres per second squared, y down.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/scene.h"

namespace hs {

enum class BodyType { Static, Dynamic };

struct Vec2 {
  double x = 0, y = 0;
  friend bool operator==(Vec2, Vec2) = default;
};

struct BodyDef {
  BodyType type = BodyType::Dynamic;
  double density = 1;
  double friction = 0;
  bool sensor = false;
  bool fixedRotation = false;
  /// Cut the two bottom corners by about a unit, so a sliding box does not catch
  /// on the seams between boxes laid edge to edge.
  bool cutCorners = false;
  /// Corners relative to the object's centre, in units; empty means the object's box.
  std::vector<Vec2> polygon;

  static BodyDef staticBody(double density, double friction, bool sensor = false) {
    BodyDef d;
    d.type = BodyType::Static;
    d.density = density;
    d.friction = friction;
    d.sensor = sensor;
    return d;
  }
  static BodyDef dynamicBody(double density, double friction, bool fixedRotation = false) {
    BodyDef d;
    d.density = density;
    d.friction = friction;
    d.fixedRotation = fixedRotation;
    return d;
  }
};

/// A contact that began during a step, between the objects of two bodies.
struct Contact {
  NodeId a, b;
};

class PhysicsWorld {
 public:
  static constexpr double kUnitsPerMetre = 30;
  static constexpr double kStep = 1.0 / 30;

  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void start() { running_ = true; }
  void pause() { running_ = false; }
  bool running() const { return running_; }
  void setGravity(double gx, double gy);

  /// Gives the object a body shaped by its current size (replacing any body it had).
  /// @warning A box of zero width or height gets a body without a fixture: it
  /// exists, moves under gravity if dynamic, and touches nothing.
  void addBody(NodeId id, const BodyDef& def);
  /// Nothing happens when the object has no body.
  void removeBody(NodeId id);
  bool hasBody(NodeId id) const;
  std::size_t bodyCount() const;

  /// Linear velocity in units per second; (0, 0) without a body.
  Vec2 velocity(NodeId id) const;
  void setVelocity(NodeId id, double vx, double vy);
  /// Force in newtons at a point in screen units, for the next step only.
  void applyForce(NodeId id, double fx, double fy, double px, double py);
  void applyTorque(NodeId id, double torque);
  void setSensor(NodeId id, bool sensor);
  void setFixedRotation(NodeId id, bool fixed);

  /// One step, whether or not the world is running (the caller checks). Objects
  /// moved by the game since the last step carry their bodies along; afterwards
  /// the objects take their bodies' positions (and angles, for bodies that may
  /// turn). Contacts that began are appended in the order they began.
  /// @warning Never call the world from inside a step; nothing here does.
  void step(std::vector<Contact>& began);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool running_ = false;
};

}  // namespace hs
