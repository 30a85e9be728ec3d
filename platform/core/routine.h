// Routines: tasks that a behaviour starts and the engine resumes once per frame, after the
// per-frame hooks. The first step runs inside the call that starts the routine; a routine stops
// when it says so or when its owner is destroyed.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace kr {

class Behaviour;

class Routine {
 public:
  virtual ~Routine() = default;
  // One step; false when the routine has ended.
  virtual bool step() = 0;
};

class RoutineRunner {
 public:
  // Runs the first step now; keeps the routine for later frames unless it ended.
  void start(Behaviour* owner, std::unique_ptr<Routine> routine, uint64_t frame);
  // Resumes every routine started before `frame`, in starting order.
  void resume(uint64_t frame);
  void stopOwnedBy(const Behaviour* owner);
  void clear() { routines_.clear(); }
  size_t count() const { return routines_.size(); }

 private:
  struct Entry {
    Behaviour* owner;
    std::unique_ptr<Routine> routine;
    uint64_t startedFrame;
    bool stopped = false;
  };
  std::vector<Entry> routines_;
};

}  // namespace kr
