// A monkey plays the whole game: seeded random taps on buttons and anywhere, keys and pad buttons,
// steering, waits and advert outcomes, across every screen it can reach. After every move the game must still
// hold together: a scene of the build list is loaded, the wallet and progress stay in range, time runs unless
// the game is paused or an advert shows, and no scene failed to load. KICKROLL_MONKEY_MOVES sets the length
// of each seed's run (400 by default; CI plays 10,000 and tools/monkey.sh takes any length).
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <set>

#include "platform/ads/local_advert_service.h"
#include "tests/game_fixture.h"

namespace kr::test {
namespace {

class Monkey : public GameTest, public ::testing::WithParamInterface<unsigned> {
 protected:
  std::mt19937 rng{GetParam()};
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

  void move() {
    Scene* scene = engine().scene();
    std::vector<Button*> buttons;
    for (auto& o : scene->objects())
      if (auto* b = o->uiAs<Button>(); b && o->activeInHierarchy() && b->interactable) buttons.push_back(b);
    switch (pick(10)) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:
        if (!buttons.empty()) {
          Button* b = buttons[static_cast<size_t>(pick(static_cast<int>(buttons.size())))];
          run("tap " + std::to_string(b->rect.x + b->rect.w / 2) + " " +
              std::to_string(b->rect.y + b->rect.h / 2));
        }
        break;
      case 5:
        run("tap " + std::to_string(pick(1080)) + " " + std::to_string(pick(1920)));
        break;
      case 6:
        run("joystick " + std::to_string(pick(21) / 10.0 - 1.0));
        break;
      case 7: {
        const char* results[] = {"Finished", "Skipped", "Failed"};
        run(std::string("ads result ") + results[pick(3)]);
        run(std::string("ads ready ") + (pick(4) ? "true" : "false"));
        break;
      }
      case 8: {
        // The keyboard and the pad reach every screen too: focus moves, presses, back and pause.
        const char* keys[] = {"Escape", "Return", "space", "Tab", "Up", "Down", "Left", "Right", "P"};
        const char* pads[] = {"a", "b", "start", "dpup", "dpdown", "dpleft", "dpright"};
        if (pick(2))
          run(std::string("key ") + keys[pick(9)]);
        else
          run(std::string("pad ") + pads[pick(7)]);
        break;
      }
      default:
        break;
    }
    run("frames " + std::to_string(1 + pick(40)));
  }

  void checkInvariants(int step) {
    SCOPED_TRACE("move " + std::to_string(step) + " in " + sceneName());
    ASSERT_FALSE(engine().loadFailure()) << *engine().loadFailure();
    ASSERT_TRUE(engine().buildList().indexOf(sceneName()));
    auto s = state();
    int wallet = s["prefs"].value("coins", 0);
    EXPECT_GE(wallet, 0);
    EXPECT_EQ(s["vars"]["MenuCoins.copyAllAmountOfCoins"].get<int>() >= 0, true);
    int level = s["prefs"].value("levelReached", 0);
    EXPECT_GE(level, 0);
    EXPECT_LE(level, 18);
    // Time may only stand still while the level is paused or an advert holds the screen.
    bool paused = s["vars"]["PauseMenu.gameIsPaused"].get<bool>();
    if (!paused && !session_->adverts().onScreen()) {
      EXPECT_EQ(engine().time().timeScale(), 1.0f);
    }
    visited.insert(sceneName());
  }
  std::set<std::string> visited;
};

long movesToPlay() {
  const char* text = std::getenv("KICKROLL_MONKEY_MOVES");
  long n = text ? std::strtol(text, nullptr, 10) : 0;
  // Taps during a fade are swallowed, so a short run needs more moves; keys and the pad's back and
  // pause keep a monkey from lingering on a screen of many buttons.
  return n > 0 ? n : 400;
}

TEST_P(Monkey, KeepsTheGameWholeMoveAfterMove) {
  const long moves = movesToPlay();
  const auto started = std::chrono::steady_clock::now();
  run("pref-int coins 2000");  // enough to buy something now and then
  uint64_t frames = 0;
  int restarts = 0;
  for (long step = 0; step < moves; ++step) {
    move();
    if (engine().quitRequested()) {
      frames += engine().frameCount();
      ++restarts;
      start("Menu", /*freshStore=*/false);  // the player starts it again
    }
    checkInvariants(static_cast<int>(step));
    if (HasFatalFailure()) return;
  }
  frames += engine().frameCount();
  EXPECT_GE(visited.size(), 6u) << "the monkey should get around the game";
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::cout << "monkey seed " << GetParam() << ": " << moves << " moves, " << frames << " frames, "
            << restarts << " restarts, " << visited.size() << " scenes visited, " << seconds
            << " s, peak memory " << usage.ru_maxrss / 1024 << " MB\n";
}

INSTANTIATE_TEST_SUITE_P(Seeds, Monkey, ::testing::Values(1u, 2u, 3u));

}  // namespace
}  // namespace kr::test
