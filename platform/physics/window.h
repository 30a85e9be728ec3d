// The window: which bodies Bullet needs to see. Bullet steps, meets and reports only the bodies
// near a dynamic body (the ball); the rest of a course (its obstacles, coins, walkers) waits outside
// its world and comes in as the ball comes near, and leaves again behind it. A body comes in well
// before anything could touch it: what Bullet finds between the bodies it sees is all there is.
//
// The window minds bodies that stand in a box of their own: a static body (its collider's box) or a
// walker on its course (the box of the course). Each step the world tells it where the dynamic bodies
// are and how far round each one Bullet must see; the window says which bodies come in and which go.
// A full look is made only once a dynamic body has moved some way since the last one.
#pragma once
#include <LinearMath/btVector3.h>

#include <vector>

namespace kr {

struct Body;

class Window {
 public:
  // A dynamic body's centre, and the half-size of the box round it that Bullet must see.
  struct Sight {
    btVector3 at;
    btScalar reach;
  };
  // How far beyond what it must see a look takes bodies in, so that a dynamic body may go this far
  // before the next look; and how much farther a body must be before it goes.
  static constexpr btScalar kLeeway = 4.0f, kHysteresis = 4.0f;

  // A body to mind, the box it can be in, and whether it is in Bullet now.
  void add(Body* body, const btVector3& min, const btVector3& max, bool in);
  // Not minded any more (removed, or kept in Bullet for good). Unknown bodies are ignored.
  void remove(Body* body);
  // The next look is a full one (bodies came, went or moved).
  void lookAgain() { seen_ = false; }
  // Before a step: the bodies that come into Bullet and those that go, each list empty or not.
  void look(const std::vector<Sight>& sights, std::vector<Body*>& entering, std::vector<Body*>& leaving);
  size_t minded() const { return narrow_.size() + wide_.size(); }

 private:
  struct Entry {
    btVector3 min, max;
    Body* body;
    bool in;
  };
  // Long bodies (the ground, the walls) are few and always looked at; the others are sorted by the
  // near end of their box along the course, so a look reads only those along z within reach.
  static constexpr btScalar kWide = 48.0f;
  std::vector<Entry> narrow_;  // sorted by min.z
  std::vector<Entry> wide_;
  btScalar narrowSpan_ = 0;    // the longest narrow box along z so far
  std::vector<Entry> inside_;  // the minded bodies in Bullet now (copies)
  std::vector<Sight> seenFrom_;
  struct Box {
    btVector3 min, max;
    // Whether the box from lo to hi comes within `grow` of this one (on every axis).
    bool meets(const btVector3& lo, const btVector3& hi, btScalar grow) const;
  };
  std::vector<Box> boxes_;  // round each dynamic body at the last look
  bool seen_ = false;

  bool stillSeen(const std::vector<Sight>& sights) const;
  void markOut(const Entry& e);  // its entry in the sorted lists is no longer in
};

}  // namespace kr
