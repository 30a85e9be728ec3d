// The scene fader in the running game: fade-in and fade-out timing, time scale 0, two fade-outs,
// a fade to the scene itself, and a target that is not in the build list.
#include "platform/core/curve.h"
#include "tests/game_fixture.h"

namespace kr::test {
namespace {

using FaderTest = GameTest;

const AnimationCurve kCurve = AnimationCurve::easeInOut();

TEST_F(FaderTest, FirstFrameAlreadyShowsTheFadeInStep) {
  run("frames 1");
  EXPECT_FLOAT_EQ(faderAlpha(), kCurve.evaluate(1.0f - 4.0f / 60.0f));
}

TEST_F(FaderTest, FadeInEndsAfterFifteenOrSixteenFramesAtSixtyFramesASecond) {
  run("frames 14");
  EXPECT_GT(faderAlpha(), 0.001f);
  run("frames 2");  // 4 x 1/60 added 15 times may stop a hair above 0 in floating point
  EXPECT_EQ(faderAlpha(), 0.0f);
  run("frames 30");  // the task has ended: nothing writes the image any more
  EXPECT_EQ(faderAlpha(), 0.0f);
}

TEST_F(FaderTest, AFirstFrameOfAQuarterSecondEndsTheFadeInAtOnce) {
  run("dt 0.25\nframes 1");
  EXPECT_EQ(faderAlpha(), 0.0f);
  object("SceneFader").uiAs<Image>()->color.a = 0.5f;  // a task still running would overwrite this
  run("frames 2");
  EXPECT_EQ(faderAlpha(), 0.5f);
}

TEST_F(FaderTest, FadeOutLoadsAfterAQuarterSecondOfGameTime) {
  run("frames 20\ninvoke SceneFader.FadeTo \"CountrySelect\"");
  EXPECT_FLOAT_EQ(faderAlpha(), kCurve.evaluate(4.0f / 60.0f)) << "the first step runs inside the call";
  run("frames 14");
  EXPECT_EQ(sceneName(), "Menu");
  run("frames 2");
  EXPECT_EQ(sceneName(), "CountrySelect");
}

TEST_F(FaderTest, FadeOutByBuildIndex) {
  run("frames 20\ninvoke SceneFader.FadeToIndex 13\nframes 16");
  EXPECT_EQ(sceneName(), "Romania");
  EXPECT_EQ(engine().activeSceneBuildIndex(), 13);
}

TEST_F(FaderTest, TimeScaleZeroHoldsTheFadeOutUntilTimeRunsAgain) {
  run("frames 20");
  engine().time().setTimeScale(0);
  run("invoke SceneFader.FadeTo \"ShopScene\"\nframes 120");
  EXPECT_EQ(sceneName(), "Menu");
  EXPECT_EQ(faderAlpha(), kCurve.evaluate(0.0f));
  engine().time().setTimeScale(1);
  run("until-scene ShopScene 0.5");
}

TEST_F(FaderTest, OfTwoFadeOutsTheFirstToLoadWins) {
  run("frames 20\ninvoke SceneFader.FadeTo \"CountrySelect\"\nframes 5\ninvoke SceneFader.FadeTo "
      "\"ShopScene\"");
  run("until-scene CountrySelect 1\nframes 60");
  EXPECT_EQ(sceneName(), "CountrySelect") << "the second fade-out died with its scene";
}

TEST_F(FaderTest, FadeToTheOwnSceneLoadsItAfreshWithAFadeIn) {
  object("SceneFader").setTag("from the first load");
  run("frames 20\ninvoke SceneFader.FadeTo \"Menu\"");
  for (int i = 0; i < 20 && object("SceneFader").tag() == "from the first load"; ++i) run("frames 1");
  ASSERT_EQ(object("SceneFader").tag(), "") << "the scene was not loaded again";
  EXPECT_EQ(sceneName(), "Menu");
  run("frames 1");
  EXPECT_FLOAT_EQ(faderAlpha(), kCurve.evaluate(1.0f - 4.0f / 60.0f));
}

TEST_F(FaderTest, ATargetOutsideTheBuildListIsRefusedAndTheScreenFadesBackInAndTakesPressesAgain) {
  run("frames 20\ninvoke SceneFader.FadeTo \"Atlantis\"\nframes 10");
  EXPECT_GT(faderAlpha(), 0.5f) << "covering while the fade-out runs";
  run("frames 30");
  EXPECT_EQ(sceneName(), "Menu");
  EXPECT_FLOAT_EQ(faderAlpha(), 0.0f) << "the player sees the menu again";
  auto log = state()["log"];
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].get<std::string>().find("Atlantis"), std::string::npos);
  run("press MainMenu.PlayGame\nuntil-scene CountrySelect 1");
}

}  // namespace
}  // namespace kr::test
