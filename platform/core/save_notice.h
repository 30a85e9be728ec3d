// A banner across the foot of the menu that tells the player, once, why progress is not being saved
// (another copy of the game has the save, the disk is full, the save is from a newer version). It
// stands in front of another overlay (the adverts), which keeps the screen and the input as before.
#pragma once
#include <string>
#include <vector>

#include "platform/core/overlay.h"

namespace kr {

class Engine;

class SaveNotice final : public Overlay {
 public:
  static constexpr float kShowSeconds = 8.0f;

  SaveNotice(Engine& engine, Overlay* behind) : engine_(engine), behind_(behind) {}
  bool step(float unscaledDelta, const Input& input) override;
  bool covering() const override { return behind_ && behind_->covering(); }
  void draw(std::vector<UiDraw>& ui) const override;

  // The sentence on screen now, or empty.
  const std::string& showing() const { return showing_; }
  // A sentence from outside the store (the page's storage), shown the same way.
  void setExtra(std::string text) { extra_ = std::move(text); }

 private:
  Engine& engine_;
  Overlay* behind_;
  std::string extra_;
  std::vector<std::string> told_;  // each sentence is shown once
  std::string showing_;
  float shownFor_ = 0;
};

}  // namespace kr
