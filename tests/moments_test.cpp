// The run's moments as the player sees them, in headless screenshots of the real game: a crash
// throws sparks and shakes the drawn view while the body and the camera object keep to the rules,
// and the finish shows as many drawn stars as the share of the level's coins earned.
#include "game/progression/FinishMoment.h"
#include "game/run/Burst.h"
#include "game/run/PlayerCollision.h"
#include "tests/picture.h"

namespace kr::test {
namespace {

class MomentsTest : public PictureTest {
 protected:
  Object* firstTagged(const std::string& tag) {
    for (auto& o : engine().scene()->objects())
      if (o->tag() == tag && o->body) return o.get();
    return nullptr;
  }
};

// The sparks' own colours: a strong orange with almost no blue (the course's crates are paler).
bool spark(glm::ivec3 c) {
  return c.r > 200 && c.g > 90 && c.g < 200 && c.b < 45;
}

TEST_F(MomentsTest, ACrashThrowsSparksAndShakesOnlyTheDrawnView) {
  struct Run {
    Picture picture;
    glm::vec3 camera, player;
    int sparks = 0;
  };
  auto crash = [&](bool moment) {
    start("Romania");
    run("frames 5\ninvoke Leg.EnablePlayerMovement\nframes 20");
    Object* obstacle = firstTagged("Obstacle");
    EXPECT_NE(obstacle, nullptr);
    glm::vec3 at = obstacle->position();
    if (!moment) object("Player").find<game::PlayerCollision>()->crashMoment = nullptr;
    run("place Player " + std::to_string(at.x) + " 0.5 " + std::to_string(at.z - 2.0f) + "\nframes 6");
    EXPECT_FALSE(state()["vars"]["PlayerCollision.aux"].get<bool>()) << "the ball has crashed";
    Run r;
    r.picture = shoot();
    r.camera = object("Main Camera").position();
    r.player = object("Player").body->position();
    r.sparks = object("CrashSparks").find<game::Burst>()->flying();
    return r;
  };
  const Run plain = crash(false);
  const Run shown = crash(true);
  EXPECT_EQ(plain.sparks, 0);
  EXPECT_GT(shown.sparks, 20);
  EXPECT_EQ(shown.player, plain.player) << "the body is driven exactly as without the effects";
  EXPECT_EQ(shown.camera, plain.camera) << "the camera object keeps its exact offset";
  const UiRect aroundBall{240, 900, 600, 700};
  const int sparksPlain = plain.picture.count(aroundBall, spark);
  const int sparksShown = shown.picture.count(aroundBall, spark);
  EXPECT_GT(sparksShown, sparksPlain + 40) << "sparks drawn round the ball";
  // The shake moves the whole drawn view: the sky's horizon line and the course shift.
  int changed = 0;
  for (size_t i = 0; i < plain.picture.rgb.size(); i += 3)
    changed += std::abs(plain.picture.rgb[i] - shown.picture.rgb[i]) > 24 ? 1 : 0;
  EXPECT_GT(changed, static_cast<int>(plain.picture.rgb.size() / 3 / 50))
      << "more than 2% of the picture moved";
}

TEST_F(MomentsTest, TheFinishShowsStarsForTheShareOfCoinsCollectedAndTheRunsCoinsAndDistance) {
  struct Case {
    double share;
    int stars;
  } cases[] = {{0.0, 0}, {0.4, 1}, {0.7, 2}, {1.0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE("share " + std::to_string(c.share));
    start("Romania");
    run("frames 5\ninvoke Leg.EnablePlayerMovement\nframes 5");
    auto& finish = *object("GameManager").find<game::FinishMoment>();
    const int coins = static_cast<int>(std::lround(c.share * finish.coinsInLevel()));
    const glm::vec3 line = object("Finish").position();
    run("set DeathMenuCoins.coinCopy " + std::to_string(coins * 5) + "\nplace Player 0 0.5 " +
        std::to_string(line.z - 3.0f) + "\nframes 20");
    // Confetti fills the sky over the panel: warm colours where the sky is blue.
    const UiRect skyBand{0, 200, 1080, 220};
    const int confetti = shoot().count(skyBand, [](glm::ivec3 px) { return px.r > px.b + 40; });
    EXPECT_GT(confetti, 150) << "confetti in the sky";
    run("frames 52");
    ASSERT_TRUE(object("LevelCompleteUI").activeSelf()) << "the level-complete panel is up";
    EXPECT_EQ(finish.earned(), c.stars);
    EXPECT_GT(object("Confetti").find<game::Burst>()->flying(), 40) << "confetti falls";
    const std::string result = object("LevelCompleteResult").uiAs<Label>()->text;
    EXPECT_NE(result.find(std::to_string(coins * 5) + " coins"), std::string::npos) << result;
    EXPECT_NE(result.find(" m"), std::string::npos) << result;
    // Drawn stars: the earned ones are filled gold, the others dark, where each star sits.
    const Picture p = shoot();
    for (int i = 0; i < 3; ++i) {
      const UiRect r = object("LevelCompleteStar" + std::to_string(i)).uiAs<Image>()->rect;
      const UiRect core{r.x + r.w * 0.35f, r.y + r.h * 0.35f, r.w * 0.3f, r.h * 0.3f};
      const int gold = p.count(core, [](glm::ivec3 px) { return px.r > 200 && px.g > 160 && px.b < 120; });
      const int cells = p.count(core, [](glm::ivec3) { return true; });
      if (i < c.stars)
        EXPECT_GT(gold, cells * 8 / 10) << "star " << i << " is earned";
      else
        EXPECT_EQ(gold, 0) << "star " << i << " is not";
    }
    const Json sounds = state()["sounds"];
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "levelEnd"), sounds.end()) << sounds.dump();
  }
}

TEST_F(MomentsTest, OnASnowRoadTheBallAndTheJoystickKeepDarkEdges) {
  start("Russia");
  run("frames 5\ninvoke Leg.EnablePlayerMovement\nframes 40");
  const Picture p = shoot();
  auto dark = [](glm::ivec3 px) { return px.r + px.g + px.b < 180; };
  auto snow = [](glm::ivec3 px) { return px.r + px.g + px.b > 660; };
  const UiRect aroundBall{380, 1060, 320, 320};
  EXPECT_GT(p.count(aroundBall, snow), 2000) << "the road here is white";
  EXPECT_GT(p.count(aroundBall, dark), 150) << "the white ball has a dark rim";
  const UiRect ring = object("Joystick").uiAs<Joystick>()->rect;
  for (float x : {ring.x, ring.x + ring.w - 16}) {
    const UiRect edge{x, ring.y + ring.h / 2 - 30, 16, 60};
    EXPECT_GT(p.count(edge, [](glm::ivec3 px) { return px.r + px.g + px.b < 400; }), 10)
        << "the joystick's ring has a dark rim at x " << x;
  }
}

TEST(FinishStars, TheShareOfCoinsGivesTheStars) {
  struct Case {
    int collected, total, stars;
  } cases[] = {{0, 30, 0},  {9, 30, 0},  {10, 30, 1}, {19, 30, 1}, {20, 30, 2}, {26, 30, 2},
               {27, 30, 3}, {30, 30, 3}, {45, 30, 3}, {-5, 30, 0}, {0, 0, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(game::FinishMoment::starsFor(c.collected, c.total), c.stars)
        << c.collected << " of " << c.total;
}

}  // namespace
}  // namespace kr::test
