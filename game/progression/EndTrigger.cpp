/*
 * Turns an object entering the finish trigger into a completed level. Whatever enters is noted,
 * but only an object tagged "Player" completes the level and advances progress.
 */
#include "game/progression/EndTrigger.h"

#include "game/model/next_run.h"
#include "game/model/progress.h"
#include "game/run/GameManager.h"
#include "game/run/PlayerCollision.h"
#include "platform/core/engine.h"

namespace kr::game {

void EndTrigger::describe(TypeBuilder<EndTrigger>& t) {
  t.field("gameManager", &EndTrigger::gameManager);
  t.field("playerCollision", &EndTrigger::playerCollision);
}

void EndTrigger::onActivate() {
  enteredTrigger = false;
  NextRun(engine()).noteLevelStarted(engine().activeSceneName());
  Progress(engine()).loadCompletion();
}

void EndTrigger::onTriggerEnter(Object& other) {
  Progress progress(engine());
  // Must come before finish, which picks the country to open from the scene name noted here.
  progress.noteFinishLine(engine().activeSceneName(), engine().activeSceneBuildIndex());
  if (other.tag() != "Player") return;
  // Guards only the sound and the playerCollision call; the steps after it run on each entry by
  // the player.
  if (!enteredTrigger) {
    NextRun(engine()).pendSound(RunSound::Win);
    if (playerCollision) playerCollision->Play();
    enteredTrigger = true;
  }
  if (gameManager) gameManager->CompleteLevel();
  NextRun(engine()).noteFinished(engine().activeSceneBuildIndex());
  progress.finish(engine().activeSceneBuildIndex());
}

}  // namespace kr::game
