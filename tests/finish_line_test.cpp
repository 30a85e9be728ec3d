// The finish line's progress rules on a fresh store and on replays, Nevada and California
// included, and the level-complete panel moving on to the level-end screen.
#include "game/progression/FinishMoment.h"
#include "game/run/Burst.h"
#include "platform/render/font_atlas.h"
#include "platform/render/renderer.h"
#include "platform/render/text_layout.h"
#include "platform/ui/layout.h"
#include "tests/game_fixture.h"

namespace kr::test {
namespace {

// SetUp in the fixture has already opened a session, yet finish() opens another, so one test can
// call it repeatedly and each call begins with an empty store and launch-time variables.
class FinishLine : public GameTest {
 protected:
  // Starts `level` from the menu with these store values, and rolls the ball over its finish line.
  void finish(const std::string& level, const std::string& storeSetUp = "") {
    start("Menu");
    // The store lines run before the level loads, so its objects start up with these values
    // already in place. An empty string holds no lines and runs nothing.
    run(storeSetUp);
    run("load " + level + "\nframes 2");
    // A failed ASSERT here leaves only finish(), not the test that called it, so the caller
    // carries on and its own checks run too.
    ASSERT_EQ(sceneName(), level);
    float z = object("Finish").position().z;
    // The ball starts 1.5 short of the line and is pushed towards greater z: with the finish at z
    // = 100 it starts at 98.5. The six frames give it time to cross.
    run("place Player 0 0.5 " + std::to_string(z - 1.5f) + "\npush Player 0 0 20\nframes 6");
  }
  nlohmann::ordered_json prefs() { return state()["prefs"]; }
};

TEST_F(FinishLine, FinishingRomaniaOnAFreshStoreOpensRussia) {
  finish("Romania");
  auto s = state();
  EXPECT_EQ(s["prefs"]["index"], 0);
  EXPECT_EQ(s["prefs"]["levelReached"], 1);
  EXPECT_EQ(s["prefs"]["reachedRussiaBool"], 1);
  EXPECT_FALSE(s["prefs"].contains("maxIndex")) << "0 is not above 0";
  EXPECT_EQ(s["vars"]["EndMenu.buildIndex"], 13);
  EXPECT_EQ(s["vars"]["EndTrigger.index"], 13);
  EXPECT_EQ(s["vars"]["EndMenu.scene"], "Romania");
  EXPECT_EQ(s["sounds"], nlohmann::ordered_json::array({"win", "finishCountryside"}));
  EXPECT_TRUE(object("LevelCompleteUI").activeSelf());
  // The panel hands over by itself: no button is pressed between the finish and the end screen.
  run("until-scene EndLevelMenu 3");
  EXPECT_EQ(state()["vars"]["RewardedAdsScript.buttonCounter"], 1);
}

TEST_F(FinishLine, ProgressRulesByCase) {
  struct Case {
    const char* what;
    const char* level;
    const char* store;
    std::map<std::string, int> expected;  // store values after the finish
  } cases[] = {
      {"a replay lowers only the last completed",
       "Romania",
       "pref-int index 2\npref-int maxIndex 2\npref-int levelReached 3\npref-int reachedRussiaBool 1",
       {{"index", 0}, {"maxIndex", 2}, {"levelReached", 3}, {"reachedRussiaBool", 1}}},
      {"the next country bought before",
       "Romania",
       "pref-int levelReached 1\npref-int reachedRussiaBool 1",
       {{"index", 0}, {"levelReached", 1}, {"reachedRussiaBool", 1}}},
      // The chain adds to the in-memory progress level, which the main menu has loaded by then.
      {"finishing a bought country opens the one after",
       "Russia",
       "pref-int levelReached 1\npref-int reachedRussiaBool 1\nset CountrySelect.levelReached 1",
       {{"index", 1}, {"maxIndex", 1}, {"levelReached", 2}, {"reachedGermanyBool", 1}}},
      {"California opens nothing",
       "California",
       "pref-int maxIndex 5\npref-int levelReached 6",
       {{"index", 17}, {"maxIndex", 17}, {"levelReached", 17}}},
      {"Nevada raises everything to 18",
       "Nevada",
       "pref-int maxIndex 17\npref-int levelReached 17",
       {{"index", 18}, {"maxIndex", 18}, {"levelReached", 18}}},
      {"a hand-edited progress level at the integer limit stays there",
       "Romania",
       "pref-int levelReached 2147483647\nset CountrySelect.levelReached 2147483647",
       {{"index", 0}, {"levelReached", 2147483647}, {"reachedRussiaBool", 1}}},
      {"a level beyond the progress level",
       "Peru",
       "",
       {{"index", 7}, {"maxIndex", 7}, {"levelReached", 8}, {"reachedMoroccoBool", 1}}},
  };
  // Cases can't affect one another, because finish() replaces both store and session. Only the
  // keys listed in `expected` are compared.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    finish(c.level, c.store);
    auto p = prefs();
    // Indexing this non-const JSON copy with a missing key yields null, so a value that was never
    // stored fails the comparison instead of throwing.
    for (auto& [key, value] : c.expected) EXPECT_EQ(p[key], value) << key;
    if (std::string(c.level) == "California" || std::string(c.level) == "Nevada") {
      int open = 0;
      // The prefix match picks keys such as reachedRussiaBool but not levelReached. Neither case's
      // set-up stores such a flag, so one found at 1 would come from the finish itself.
      for (auto& [key, value] : p.items()) open += key.rfind("reached", 0) == 0 && value == 1;
      EXPECT_EQ(open, 0) << "no country opened";
    }
  }
}

TEST_F(FinishLine, AfterACrashTheWinSoundsAndProgressCountsButNoPanelShows) {
  start("Menu");
  // The steps of finish() are spelled out here because the flag has to be cleared between loading
  // the level and crossing the line.
  run("load Romania\nframes 2\nset PlayerCollision.aux false");
  float z = object("Finish").position().z;
  run("place Player 0 0.5 " + std::to_string(z - 1.5f) + "\npush Player 0 0 20\nframes 6");
  auto s = state();
  EXPECT_EQ(s["sounds"], nlohmann::ordered_json::array({"win"}));
  EXPECT_EQ(s["prefs"]["levelReached"], 1);
  EXPECT_FALSE(object("LevelCompleteUI").activeSelf());
}

TEST_F(FinishLine, EnteringTwicePlaysTheWinOnce) {
  finish("Romania");
  // Called for its side effect: reading the state empties the list of sounds, so the list read
  // after the second crossing holds only what that crossing played.
  state();
  float z = object("Finish").position().z;
  // The same loaded level is crossed again. Calling finish() would reset the session and hide a
  // repeated win.
  run("place Player 0 0.5 " + std::to_string(z - 1.5f) + "\npush Player 0 0 20\nframes 6");
  auto s = state();
  EXPECT_EQ(s["sounds"], nlohmann::ordered_json::array());
  EXPECT_EQ(s["prefs"]["levelReached"], 1) << "progress is recorded once";
}

// The level-complete panel's title fits inside its panel on a tall phone, a tablet, a landscape
// window and a small phone.
TEST_F(FinishLine, TheLevelCompleteTitleFitsItsPanelAtEveryScreenShape) {
  render::FontAtlas atlas;
  ASSERT_TRUE(atlas.load(findSystemFont()));
  const std::pair<int, int> shapes[] = {{1080, 2340}, {1536, 2048}, {1920, 1080}, {540, 960}};
  for (auto [w, h] : shapes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    // The size must be set before finish(), since start() copies it into the new session's
    // options.
    width_ = w, height_ = h;
    finish("Romania");
    run("frames 40");  // the panel has grown to its size
    ASSERT_TRUE(object("LevelCompleteUI").activeSelf());
    const UiRect panel = laidOut(*object("LevelCompleteUI").ui, engine().screen());
    const UiRect title = laidOut(*object("LevelCompleteTitle").ui, engine().screen());
    const Label& label = *object("LevelCompleteTitle").uiAs<Label>();
    const float textWidth = render::measureText(atlas, label.text, static_cast<int>(label.fontSize));
    // The measured text is taken as centred on the title's box, so the text's own width is tested,
    // not the box's. With a panel from 100 to 700, a middle of 400 and text 500 wide, the text
    // spans 150 to 650 and must stay within 124 to 676.
    const float middle = title.x + title.w / 2;
    EXPECT_GE(middle - textWidth / 2, panel.x + 24) << "the title's left end is inside the panel";
    EXPECT_LE(middle + textWidth / 2, panel.x + panel.w - 24) << "and its right end";
  }
}

// Each region finishes in its own way: its confetti's colours and its local sound as it falls.
TEST_F(FinishLine, TheFinishOfEachRegionHasItsColoursAndItsSound) {
  const struct {
    const char* level;
    const char* region;
    const char* sound;
  } cases[] = {{"Romania", "countryside", "finishCountryside"},
               {"Russia", "snow", "finishSnow"},
               {"Nevada", "desert", "finishDesert"},
               {"Thailand", "tropics", "finishTropics"},
               {"NewYork", "city", "finishCity"}};
  std::vector<std::vector<glm::vec4>> palettes;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    finish(c.level);
    run("frames 10");
    EXPECT_EQ(object("GameManager").find<game::FinishMoment>()->region(), c.region);
    const Json sounds = state()["sounds"];
    // The list also holds other sounds, such as the win, so this counts the region's own and
    // requires exactly one.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), c.sound), 1) << sounds.dump();
    const game::Burst& confetti = *object("Confetti").find<game::Burst>();
    EXPECT_GT(confetti.flying(), 40);
    // The colours are copied because the next finish() closes the session that owns this burst.
    palettes.push_back(confetti.colors);
  }
  // Compares each pair once, ten for five regions. One palette is pushed per case, so an index
  // means the same region in both arrays.
  for (size_t i = 0; i < palettes.size(); ++i)
    for (size_t j = i + 1; j < palettes.size(); ++j)
      EXPECT_NE(palettes[i], palettes[j])
          << cases[i].region << " and " << cases[j].region << " share confetti";
}

}  // namespace
}  // namespace kr::test
