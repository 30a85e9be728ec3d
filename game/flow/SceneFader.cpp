#include "game/flow/SceneFader.h"

#include <variant>

#include "platform/core/engine.h"

namespace kr::game {

// One fade: the first step runs when it starts, each further step once per frame. The loop test
// comes after the wait, so a fade-out shows its last colour for a frame before it loads.
class FadeTask : public Routine {
 public:
  using Target = std::variant<std::monostate, std::string, int>;  // none: a fade-in
  FadeTask(SceneFader& owner, Target target) : owner_(owner), target_(std::move(target)) {}

  bool step() override {
    bool fadeIn = std::holds_alternative<std::monostate>(target_);
    if (!started_) {
      started_ = true;
      t_ = fadeIn ? 1.0f : 0.0f;
    } else if (fadeIn ? !(t_ > 0.0f) : !(t_ < 1.0f)) {
      if (!fadeIn) {
        Engine& e = owner_.engine();
        bool requested = std::holds_alternative<std::string>(target_)
                             ? e.requestLoad(std::get<std::string>(target_))
                             : e.requestLoad(std::get<int>(target_));
        // A load the build list refuses (logged there) must not leave the player on a covered
        // screen whose buttons are closed: the screen fades back in and takes presses again.
        if (!requested) owner_.reopen();
      }
      return false;
    }
    // The frame's delta even when a crash starts the fade inside a physics step.
    Time& time = owner_.engine().time();
    t_ += time.unscaledDelta() * time.timeScale() * (fadeIn ? -4.0f : 4.0f);
    owner_.showProgress(t_);
    return true;
  }

 private:
  SceneFader& owner_;
  Target target_;
  float t_ = 0;
  bool started_ = false;
};

void SceneFader::describe(TypeBuilder<SceneFader>& t) {
  t.field("img", &SceneFader::img);
  t.field("curve", &SceneFader::curve);
  t.handler("FadeTo", &SceneFader::FadeTo, HandlerArgument::SceneName);
  t.handler("FadeToIndex", &SceneFader::FadeToIndex, HandlerArgument::SceneIndex);
}

void SceneFader::onActivate() {
  engine().startRoutine(*this, std::make_unique<FadeTask>(*this, FadeTask::Target{}));
}

void SceneFader::FadeTo(const std::string& scene) {
  closeButtons();
  engine().startRoutine(*this, std::make_unique<FadeTask>(*this, FadeTask::Target{scene}));
}

void SceneFader::FadeToIndex(int index) {
  closeButtons();
  engine().startRoutine(*this, std::make_unique<FadeTask>(*this, FadeTask::Target{index}));
}

void SceneFader::closeButtons() {
  Scene* scene = engine().scene();
  if (!scene) return;
  for (auto& o : scene->objects())
    if (auto* b = o->uiAs<Button>(); b && b->interactable) {
      b->interactable = false;
      closed_.push_back(b);
    }
}

void SceneFader::reopen() {
  for (Button* b : closed_) b->interactable = true;
  closed_.clear();
  engine().startRoutine(*this, std::make_unique<FadeTask>(*this, FadeTask::Target{}));
}

void SceneFader::showProgress(float t) {
  if (img) img->color = {0.0f, 0.0f, 0.0f, curve.evaluate(t)};
}

}  // namespace kr::game
