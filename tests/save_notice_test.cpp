// The menu's banner about the save: shown once, on the menu only, for a few seconds, drawn over the
// scene, and never in the way of the overlay behind it (an advert keeps the screen and the input).
#include "platform/core/save_notice.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/menu_engine.h"

namespace kr::test {
namespace {

// An overlay behind the banner that can hold the screen, as an advert does.
struct Behind : Overlay {
  bool step(float, const Input&) override { return holding; }
  bool covering() const override { return holding; }
  void draw(std::vector<UiDraw>& ui) const override {
    UiDraw d;
    d.text = "advert";
    d.kind = UiDraw::Kind::Text;
    if (holding) ui.push_back(d);
  }
  bool holding = false;
};

class SaveNoticeTest : public MenuEngineTest {
 protected:
  std::vector<std::string> texts() {
    std::vector<UiDraw> ui;
    notice->draw(ui);
    std::vector<std::string> out;
    for (const UiDraw& d : ui)
      if (d.kind == UiDraw::Kind::Text) out.push_back(d.text);
    return out;
  }
  void install() {
    notice = std::make_unique<SaveNotice>(*engine_, &behind);
    engine_->setOverlay(notice.get());
  }
  Behind behind;
  std::unique_ptr<SaveNotice> notice;
};

TEST_F(SaveNoticeTest, ShowsOnceOnTheMenuForAFewSecondsAndNeverOverALevel) {
  open("Romania");
  install();
  notice->setExtra("Progress cannot be saved: the disk is full.");
  frames(10);
  EXPECT_EQ(notice->showing(), "") << "not over a level";
  engine_->loadNow("Menu");
  frames(2);
  EXPECT_EQ(notice->showing(), "Progress cannot be saved: the disk is full.");
  auto shown = texts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find('\n'), std::string::npos) << "wrapped to the screen: " << shown[0];
  std::replace(shown[0].begin(), shown[0].end(), '\n', ' ');
  EXPECT_EQ(shown[0], "Progress cannot be saved: the disk is full.") << "every word, in order";

  // An advert over the menu keeps the screen: the banner does not draw over it, nor take its input.
  behind.holding = true;
  EXPECT_TRUE(notice->covering());
  EXPECT_EQ(texts(), std::vector<std::string>{"advert"});
  behind.holding = false;

  frames(static_cast<int>(SaveNotice::kShowSeconds * 60) + 5);
  EXPECT_EQ(notice->showing(), "") << "it goes after a few seconds";
  engine_->loadNow("Menu");
  frames(5);
  EXPECT_EQ(notice->showing(), "") << "each sentence is told once";
  notice->setExtra("Progress cannot be saved: the save is read-only.");
  frames(2);
  EXPECT_EQ(notice->showing(), "Progress cannot be saved: the save is read-only.") << "a new reason is told";
}

}  // namespace
}  // namespace kr::test
