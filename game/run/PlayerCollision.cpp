#include "game/run/PlayerCollision.h"

#include "game/flow/SceneFader.h"
#include "game/flow/navigation.h"
#include "game/model/next_run.h"
#include "game/run/CrashMoment.h"
#include "game/run/Flash.h"
#include "platform/core/engine.h"

namespace kr::game {
namespace {

// How long a phone buzzes: a firm one for a crash, a tick for a checkpoint.
constexpr int kCrashVibrationMs = 120;
constexpr int kCheckpointVibrationMs = 35;

// The tags that end a run, in the order they are tested, with the clip each plays. "Border" is
// tested between "Obstacle" and "Horse" and only sounds.
struct CrashTag {
  const char* tag;
  // A pointer to member, so one constant table serves every instance and the clip is looked up on
  // the object that was hit.
  Clip PlayerCollision::*clip;
};
constexpr CrashTag kObstacleTag{"Obstacle", &PlayerCollision::obstacle};
constexpr CrashTag kCreatureTags[] = {
    {"Horse", &PlayerCollision::horse},       {"Sheep", &PlayerCollision::sheep},
    {"Lion", &PlayerCollision::lion},         {"Bird", &PlayerCollision::bird},
    {"Elephant", &PlayerCollision::elephant}, {"Penguin", &PlayerCollision::penguin},
    {"Man", &PlayerCollision::man},           {"Car", &PlayerCollision::car},
};

}  // namespace

void PlayerCollision::describe(TypeBuilder<PlayerCollision>& t) {
  t.field("sceneFader", &PlayerCollision::sceneFader);
  t.field("audioSource", &PlayerCollision::audioSource);
  t.field("crashMoment", &PlayerCollision::crashMoment);
  t.field("checkpointFlash", &PlayerCollision::checkpointFlash);
  t.field("horse", &PlayerCollision::horse);
  t.field("sheep", &PlayerCollision::sheep);
  t.field("bird", &PlayerCollision::bird);
  t.field("border", &PlayerCollision::border);
  t.field("man", &PlayerCollision::man);
  t.field("elephant", &PlayerCollision::elephant);
  t.field("obstacle", &PlayerCollision::obstacle);
  t.field("car", &PlayerCollision::car);
  t.field("penguin", &PlayerCollision::penguin);
  t.field("lion", &PlayerCollision::lion);
  t.field("hitBall", &PlayerCollision::hitBall);
  t.field("win", &PlayerCollision::win);
  t.field("coinPickUp", &PlayerCollision::coinPickUp);
  t.field("checkpoint", &PlayerCollision::checkpoint);
  t.handler("Play", &PlayerCollision::Play);
}

void PlayerCollision::onActivate() {
  NextRun(engine()).begin();  // a live run that counts its coins
}

void PlayerCollision::onContactBegin(Object& other) {
  const std::string& t = other.tag();
  // Each test stands on its own: a match does not skip the later ones.
  if (t == kObstacleTag.tag && NextRun(engine()).live()) crash(this->*kObstacleTag.clip);
  if (t == "Border") playOneShot(border);
  for (const CrashTag& c : kCreatureTags)
    if (t == c.tag && NextRun(engine()).live()) crash(this->*c.clip);
}

void PlayerCollision::crash(const Clip& clip) {
  playOneShot(clip);
  engine().vibrate(kCrashVibrationMs);
  if (crashMoment) crashMoment->Play();
  static constexpr const Exit& crash = exitNamed("a crash");
  leave(*this, sceneFader, crash);
  NextRun run(engine());
  run.crash();
  run.end(engine().activeSceneBuildIndex());
}

void PlayerCollision::Play() {
  NextRun run(engine());
  if (run.takeSound(RunSound::Win)) playOneShot(win);
  if (run.takeSound(RunSound::HitBall)) playOneShot(hitBall);
  if (run.takeSound(RunSound::CoinPickUp)) playOneShot(coinPickUp);
}

void PlayerCollision::PassCheckpoint() {
  playOneShot(checkpoint);
  engine().vibrate(kCheckpointVibrationMs);
  if (checkpointFlash) checkpointFlash->Play();
}

void PlayerCollision::playOneShot(const Clip& clip) {
  if (audioSource) audioSource->playOneShot(clip);
}

}  // namespace kr::game
