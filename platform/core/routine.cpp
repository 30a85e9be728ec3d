#include "platform/core/routine.h"

#include <algorithm>

namespace kr {

void RoutineRunner::start(Behaviour* owner, std::unique_ptr<Routine> routine, uint64_t frame) {
  if (routine->step()) routines_.push_back({owner, std::move(routine), frame});
}

void RoutineRunner::resume(uint64_t frame) {
  // Index loop: a step may start new routines (appended, skipped until the next frame) or stop
  // others (flagged, removed below).
  for (size_t i = 0; i < routines_.size(); ++i) {
    if (routines_[i].stopped || routines_[i].startedFrame >= frame) continue;
    Routine* r = routines_[i].routine.get();
    if (!r->step()) routines_[i].stopped = true;
  }
  routines_.erase(
      std::remove_if(routines_.begin(), routines_.end(), [](const Entry& e) { return e.stopped; }),
      routines_.end());
}

void RoutineRunner::stopOwnedBy(const Behaviour* owner) {
  for (auto& e : routines_)
    if (e.owner == owner) e.stopped = true;
}

}  // namespace kr
