// A course: the way a kinematic body goes step by step, when the game can say where it is after any
// number of steps (a walker on its path). The world moves such a body itself: each step in which the
// course runs it makes one more step of it. Out of Bullet's reach (see window.h) the world does not
// move it at all; it works the pose out from the count of steps when something reads the body.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace kr {

class Course {
 public:
  virtual ~Course() = default;
  // The pose after `steps` steps along the course, and whether the body is put there at once (a
  // teleport, as a path that starts again) rather than moved there through the step.
  virtual void poseAfter(long steps, glm::vec3& position, glm::quat& rotation, bool& jump) const = 0;
  // Whether the course makes the coming step (its walker is switched on). Asked when the body is put
  // on its course and after coursesMaySwitch(); the world keeps the answer until then.
  virtual bool running() const { return true; }
  // The steps made along the course so far.
  long stepsMade() const { return madeBy(worldSteps_ ? *worldSteps_ : since_); }

 private:
  friend class PhysicsWorld;
  // The world's count, kept beside the game's data: `made_` steps by world step `since_`, and one
  // more each world step after it while `runs_`. The world settles it whenever the answer of
  // running() may change, so that a step costs nothing per course.
  long made_ = 0;
  uint64_t since_ = 0;
  bool runs_ = false;
  const uint64_t* worldSteps_ = nullptr;  // the world's count of its steps; null off any world
  long madeBy(uint64_t worldStep) const {
    return made_ + (runs_ && worldStep > since_ ? static_cast<long>(worldStep - since_) : 0);
  }
};

// Where a body on a course can be: every pose's centre lies in [min, max], and one step moves the
// centre at most `stepMove` (summed over the three axes; a jump aside).
struct CourseBounds {
  glm::vec3 min{0.0f}, max{0.0f};
  float stepMove = 0;
};

}  // namespace kr
