// The scene fader: a full-screen black image whose alpha follows a curve. It fades in whenever its
// scene starts, and fades out over a quarter second of game time before loading another scene.
#pragma once
#include <string>
#include <vector>

#include "platform/core/curve.h"
#include "platform/core/type_registry.h"

namespace kr::game {

class SceneFader : public Behaviour {
 public:
  static void describe(TypeBuilder<SceneFader>& t);

  void onActivate() override;
  // Starts a fade-out to the scene of that name; returns at once.
  void FadeTo(const std::string& scene);
  // Starts a fade-out to the scene at that build index; returns at once.
  void FadeToIndex(int index);

  Image* img = nullptr;
  AnimationCurve curve = AnimationCurve::easeInOut();

 private:
  friend class FadeTask;
  void showProgress(float t);
  // From the start of a fade-out the scene's buttons take no presses; a refused load reopens them.
  void closeButtons();
  void reopen();
  std::vector<Button*> closed_;  // the buttons closeButtons() closed
};

}  // namespace kr::game
