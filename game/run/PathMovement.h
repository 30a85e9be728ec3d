// PathMovement: walks, drives or flies an obstacle along a path of points (a car across the road,
// a man back and forth, a bird swooping low). The pose comes from the steps the scene's physics
// has run, so the motion replays exactly whatever the frame rate and stands still while paused.
// The path is the body's course in the physics world, which moves the body along it each step the
// walker is switched on: far from the ball the world works the pose out only when something reads it.
// A walker never passes through a wall: where its path meets one, it turns back there. One that the
// ball runs into stops where it is and staggers back from the blow.
#pragma once
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/core/time.h"
#include "platform/core/type_registry.h"

namespace kr::game {

class PathMovement : public Behaviour, public Course {
 public:
  static void describe(TypeBuilder<PathMovement>& t) {
    t.field("points", &PathMovement::points);
    t.field("period", &PathMovement::period);
    t.field("phase", &PathMovement::phase);
    t.field("wrap", &PathMovement::wrap);
    t.field("turn", &PathMovement::turn);
  }
  void onActivate() override;
  // Met by the ball (or anything else that moves on its own): the walker stops for good.
  void onContactBegin(Object& other) override;
  void poseAfter(long steps, glm::vec3& position, glm::quat& rotation, bool& jump) const override;
  // As a per-step hook would be called: while the walker is switched on and in the scene.
  bool running() const override;

  // The pose `seconds` of game time after the scene started (origin, the object's start position).
  // The points are read when the walker activates.
  glm::vec3 positionAt(double seconds) const;
  glm::quat rotationAt(double seconds) const;
  // Whether something ran into the walker, which stopped it.
  bool knocked() const { return knocked_; }
  // Game time the walker has been moving (its physics steps so far).
  double elapsed() const {
    return static_cast<double>(stepsMade()) * static_cast<double>(Time::kPhysicsStep);
  }

  // Offsets from the object's start position; the path runs from the start through each of them.
  std::vector<glm::vec3> points;
  float period = 4.0f;  // seconds for one way and back (or once along the path when it wraps)
  float phase = 0.0f;   // share of the period already gone when the scene starts
  bool wrap = false;    // at the end, start again from the first point instead of turning back
  bool turn = true;     // face the way it goes (the models look along -z)

 private:
  // Distance along the path, 0 to 1, at a time; and whether it is on the way back.
  double along(double seconds, bool& back) const;
  glm::vec3 pointAlong(double u) const;
  // The leg that holds distance u along the path, and how far into it u lies; one past the last
  // leg beyond the end (or on a path of no length).
  struct Spot {
    size_t leg;
    double into;
  };
  Spot spotAt(double u) const;
  // The heading at distance u along the path, on the way there or back.
  glm::quat rotationAlong(double u, bool back) const;
  // The heading that faces along `ahead` on the ground plane, on the way there or back.
  glm::quat headingOf(glm::vec3 ahead, bool back) const;
  void measure() const;
  CourseBounds bounds() const;
  // Cuts the path where the walker's collider would first meet a wall, so that it turns back there.
  void stopShortOfWalls();

  glm::vec3 origin_{0.0f};
  glm::quat startRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  // The legs from the start through the points, taken at activation: what a step's pose reads, in
  // one place. A leg's heading is the way the leg itself runs, there and back, worked out once: a
  // step within a leg reads it instead of the arctangent, sine and cosine of the way between two
  // points a hair apart (whose direction carries both points' rounding, besides).
  struct Leg {
    glm::vec3 from, to;  // offsets from the start position
    float length;
    glm::quat there, back;
  };
  mutable std::vector<Leg> legs_;
  mutable double total_ = 0;  // the legs' lengths summed
  bool knocked_ = false;
};

}  // namespace kr::game
