// Sits on the player body and decides what touching a solid body does: an obstacle, animal,
// person or car crashes the run with its own sound; a border only thuds. It also plays the run's
// pending sounds (finish, kick, coin) through Play().
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class SceneFader;
class CrashMoment;
class Flash;

class PlayerCollision : public Behaviour {
 public:
  static void describe(TypeBuilder<PlayerCollision>& t);

  void onActivate() override;
  void onContactBegin(Object& other) override;
  // Plays every pending sound, whoever raised it: win, then kick, then coin.
  void Play();
  // A checkpoint gate further on than any before it was passed: its ping and flash.
  void PassCheckpoint();

  SceneFader* sceneFader = nullptr;
  SoundSource* audioSource = nullptr;
  CrashMoment* crashMoment = nullptr;  // what the crash looks like (draw time only)
  Flash* checkpointFlash = nullptr;
  Clip horse, sheep, bird, border, man, elephant, obstacle, car, penguin, lion, hitBall, win, coinPickUp;
  Clip checkpoint;

 private:
  void crash(const Clip& clip);
  void playOneShot(const Clip& clip);
};

}  // namespace kr::game
