// A country's best run: which run is kept, where it is shown, and its ghost, which follows the best
// run's path step for step in the next run of the country.
#include <functional>

#include "game/model/next_run.h"
#include "game/model/options.h"
#include "game/model/records.h"
#include "game/run/RunRecord.h"
#include "game/run/ghost_path.h"
#include "platform/render/font_atlas.h"
#include "platform/render/renderer.h"
#include "platform/render/text_layout.h"
#include "tests/game_fixture.h"

namespace kr::test {
namespace {

using game::BestRun;

TEST(GhostPath, RoundTripsOnTheCentimetreGridAndRefusesWhatItDidNotWrite) {
  game::GhostPath path{true,
                       {{0, 0.5f, 0}, {-5.98f, 0.5f, 2.8f}, {6.0f, -3.21f, 864.37f}, {0.004f, 0.5f, 865.0f}}};
  const std::string text = game::encodeGhost(path);
  const std::optional<game::GhostPath> back = game::decodeGhost(text);
  ASSERT_TRUE(back.has_value()) << text;
  EXPECT_TRUE(back->finished);
  ASSERT_EQ(back->points.size(), path.points.size());
  for (size_t i = 0; i < path.points.size(); ++i)
    EXPECT_LE(glm::distance(back->points[i], path.points[i]), 0.009f) << i;
  EXPECT_EQ(game::decodeGhost(game::encodeGhost(*back))->points, back->points) << "the grid is stable";
  EXPECT_FALSE(game::decodeGhost(game::encodeGhost({false, {}}))->finished);
  for (const std::string& bad :
       {std::string(), std::string("2f:AAA"), std::string("1x:AAA"), text.substr(0, text.size() - 1),
        text + "!", std::string("1f:") + std::string(12, 'z')})
    EXPECT_FALSE(game::decodeGhost(bad).has_value()) << bad;
}

TEST(BestRunRule, FinishedBeforeNotThenStarsThenCoins) {
  const BestRun finished3{864, 40, 3, "1f:"}, finished2{864, 90, 2, "1f:"}, crashed{500, 200, 0, "1c:"};
  const struct {
    const char* what;
    BestRun run;
    bool finished;
    std::optional<BestRun> best;
    bool better;
  } cases[] = {
      {"the first run", {100, 0, 0, "1c:"}, false, std::nullopt, true},
      {"a finish beats a crash with more coins", {864, 10, 0, "1f:"}, true, crashed, true},
      {"a crash never beats a finish", {600, 500, 0, "1c:"}, false, finished2, false},
      {"more stars beat more coins", {864, 10, 3, "1f:"}, true, finished2, true},
      {"fewer stars lose", {864, 95, 1, "1f:"}, true, finished2, false},
      {"equal stars: more coins win", {864, 45, 3, "1f:"}, true, finished3, true},
      {"equal stars and coins: the old one stays", {864, 40, 3, "1f:"}, true, finished3, false},
      {"two crashes: the longer wins", {650, 200, 0, "1c:"}, false, crashed, true},
      {"two crashes: the shorter loses", {450, 200, 0, "1c:"}, false, crashed, false},
  };
  for (const auto& c : cases) EXPECT_EQ(game::betterRun(c.run, c.finished, c.best), c.better) << c.what;
}

class BestRunTest : public GameTest {
 protected:
  // Plays Romania from its start on the same store: kicked, and carried to its finish line with
  // `coins` in the run's tally; returns whether the end panel says "New best".
  bool finishWith(int coins) {
    start("Romania", /*freshStore=*/false);
    return finishNow(coins);
  }
  // Kicks the level that is open and carries its ball to the finish line.
  bool finishNow(int coins) {
    run("frames 74");  // kicked at 1.2 s
    const float z = object("Finish").position().z;
    run("set DeathMenuCoins.coinCopy " + std::to_string(coins) + "\nplace Player 0 0.5 " +
        std::to_string(z - 3.0f) + "\nframes 20");
    EXPECT_EQ(sceneName(), "Romania");
    EXPECT_TRUE(object("LevelCompleteUI").activeSelf()) << "the level-complete panel is up";
    return object("LevelCompleteNewBest").activeSelf();
  }
  std::optional<BestRun> best() { return game::Records(engine()).best("Romania"); }
};

TEST_F(BestRunTest, TheBestRunIsKeptOverAWorseOneAndReplacedByABetterOne) {
  EXPECT_TRUE(finishWith(50)) << "the first finish is a best";
  ASSERT_TRUE(best().has_value());
  EXPECT_EQ(best()->coins, 50);
  EXPECT_EQ(best()->stars, 0);
  EXPECT_GT(best()->score, 800);
  EXPECT_FALSE(finishWith(20)) << "fewer coins";
  EXPECT_EQ(best()->coins, 50);
  EXPECT_TRUE(finishWith(80));
  EXPECT_EQ(best()->coins, 80);
  // The country select shows it, within its button; a country never played shows nothing.
  start("CountrySelect", false);
  run("frames 1");
  const Label& shown = *object("RomaniaBest").uiAs<Label>();
  EXPECT_EQ(shown.text, "0/3 stars, 80 coins");
  render::FontAtlas atlas;
  ASSERT_TRUE(atlas.load(findSystemFont()));
  EXPECT_LE(render::measureText(atlas, "3/3 stars, 9999 coins", static_cast<int>(shown.fontSize)),
            shown.rect.w);
  EXPECT_EQ(object("RussiaBest").uiAs<Label>()->text, "");
  // A crash after that is no better than a finish.
  start("Romania", false);
  run("frames 80\nset DeathMenuCoins.coinCopy 500\njoystick 1\nframes 200");
  EXPECT_EQ(best()->coins, 80);
  // A run that a continue started at a checkpoint does not count, however it ends.
  start("Menu", false);
  // Romania's first checkpoint: a continue puts the ball where the checkpoint stands, on plain road.
  game::NextRun(engine()).passCheckpoint({0, 0.5f, 360.45f}, "Romania");
  game::NextRun(engine()).offerContinue();
  run("load Romania\nframes 2");
  ASSERT_GT(object("Player").body->position().z, 250.0f) << "the continue starts at the checkpoint";
  EXPECT_FALSE(finishNow(900));
  EXPECT_EQ(best()->coins, 80);
}

// The run is deterministic, so the same steering gives the same run: the ghost of the first run
// rolls exactly where the second run's ball rolls.
TEST_F(BestRunTest, TheGhostReplaysTheRecordedPathStepForStep) {
  const std::pair<float, int> steering[] = {{0.0f, 100}, {0.35f, 60}, {-0.5f, 90}, {0.2f, 400}};
  // Plays the steering one frame at a time while the level lasts; `each` looks at every frame.
  auto steer = [&](const std::function<void()>& each) {
    for (auto [axis, frames] : steering) {
      run("joystick " + std::to_string(axis));
      for (int f = 0; f < frames && sceneName() == "Romania"; ++f) {
        run("frames 1");
        if (sceneName() == "Romania") each();
      }
    }
  };
  start("Romania", false);
  run("frames 1");
  EXPECT_FALSE(object("Ghost").activeSelf()) << "no ghost before a best run";
  steer([] {});
  ASSERT_TRUE(best().has_value()) << "the run ended and was kept";
  const std::vector<glm::vec3> first = game::decodeGhost(best()->ghost)->points;
  ASSERT_GT(first.size(), 20u);
  EXPECT_LT(best()->ghost.size(), 8000u) << "a few KB";

  start("Romania", false);
  run("frames 1");
  ASSERT_TRUE(object("Ghost").activeSelf());
  std::vector<glm::vec3> replayed, recorded;
  float nearest = 1e9f;
  steer([&] {
    auto& record = *object("GameManager").find<game::RunRecord>();
    replayed = record.replayed();
    recorded = record.recorded();
    if (object("Ghost").activeSelf())
      nearest =
          std::min(nearest, glm::distance(object("Ghost").position(), object("Player").body->position()));
  });
  EXPECT_EQ(replayed, first);
  ASSERT_GT(recorded.size(), first.size() - 3) << "the second run lasted as long";
  EXPECT_TRUE(std::equal(recorded.begin(), recorded.end(), first.begin()))
      << "the second run took the first run's path, point for point";
  EXPECT_LT(nearest, 0.05f) << "and the ghost rolled where the ball rolled";

  // With the ghost turned off in the options, none rolls.
  game::Options(engine()).set(game::Option::Ghost, 0);
  start("Romania", false);
  run("frames 1");
  EXPECT_FALSE(object("Ghost").activeSelf());
}

}  // namespace
}  // namespace kr::test
