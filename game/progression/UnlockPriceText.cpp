/*
 * Writes the current unlock price into a label on activation, replacing each "{price}" in its
 * text. The marks are consumed, so filling the same text again changes nothing.
 */
#include "game/progression/UnlockPriceText.h"

#include "game/model/decimal_text.h"
#include "game/model/progress.h"

namespace kr::game {

void UnlockPriceText::describe(TypeBuilder<UnlockPriceText>& t) {
  t.field("text", &UnlockPriceText::text);
}

void UnlockPriceText::onActivate() {
  if (text) fill(*text, decimalText(Progress(engine()).unlockPrice()));
}

void UnlockPriceText::fill(Label& label, const std::string& price) {
  static constexpr std::string_view kMark = "{price}";
  // The search resumes after the inserted price, so that text is not scanned again.
  for (auto at = label.text.find(kMark); at != std::string::npos;
       at = label.text.find(kMark, at + price.size()))
    label.text.replace(at, kMark.size(), price);
}

}  // namespace kr::game
