#include "platform/core/save_notice.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace kr {
namespace {

constexpr float kFontSize = 40.0f;
constexpr size_t kLineChars = 42;  // at this size, a line fits the design frame's width
constexpr float kFadeSeconds = 0.4f;

// Breaks a sentence into lines of at most kLineChars at spaces.
std::string wrapped(const std::string& text) {
  std::string out, line, word;
  auto flushWord = [&] {
    if (word.empty()) return;
    if (!line.empty() && line.size() + 1 + word.size() > kLineChars) {
      out += (out.empty() ? "" : "\n") + line;
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    word.clear();
  };
  for (char c : text) {
    if (c == ' ')
      flushWord();
    else
      word += c;
  }
  flushWord();
  if (!line.empty()) out += (out.empty() ? "" : "\n") + line;
  return out;
}

}  // namespace

bool SaveNotice::step(float unscaledDelta, const Input& input) {
  const bool held = behind_ && behind_->step(unscaledDelta, input);
  if (!showing_.empty()) {
    shownFor_ += unscaledDelta;
    if (shownFor_ >= kShowSeconds) showing_.clear();
    return held;
  }
  // Only on the menu, where a player looks before playing; never over a level.
  const Scene* scene = engine_.scene();
  if (!scene || scene->name() != "Menu") return held;
  for (const std::string& text : {engine_.prefs().notice(), extra_}) {
    if (text.empty() || std::find(told_.begin(), told_.end(), text) != told_.end()) continue;
    told_.push_back(text);
    showing_ = text;
    shownFor_ = 0;
    break;
  }
  return held;
}

void SaveNotice::draw(std::vector<UiDraw>& ui) const {
  if (behind_) behind_->draw(ui);
  if (showing_.empty() || (behind_ && behind_->covering())) return;
  const float fade = std::clamp(std::min(shownFor_, kShowSeconds - shownFor_) / kFadeSeconds, 0.0f, 1.0f);
  const UiRect safe = engine_.screen().safe();
  const std::string text = wrapped(showing_);
  const float lines = 1.0f + static_cast<float>(std::count(text.begin(), text.end(), '\n'));
  UiDraw band;
  // At the foot of the screen: the wallet and the title at the top stay in view.
  const float height = lines * kFontSize * 1.25f + 48;
  // No wider than the design frame, in the corner on a wide screen: clear of the centred buttons.
  band.rect = {safe.x + 24, safe.y + safe.h - height - 24, std::min(safe.w - 48, kCanvasWidth - 48), height};
  band.color = {0.12f, 0.10f, 0.16f, 0.88f * fade};
  band.cornerRadius = 24;
  band.shadowColor = {0, 0, 0, 0.35f * fade};
  ui.push_back(band);
  UiDraw words;
  words.kind = UiDraw::Kind::Text;
  words.rect = band.rect;
  words.text = text;
  words.fontSize = kFontSize;
  words.color = {1.0f, 0.86f, 0.45f, fade};
  ui.push_back(words);
}

}  // namespace kr
